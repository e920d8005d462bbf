// One walk of a sentence index for the pairs of many searches at once, and the replay that hands
// each search the values, the map updates and the ring state that its own scan calls would have
// given, in their order. The walk reads an image of the index and touches no search state.
#pragma once

#include <array>
#include <utility>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "index/scan.hpp"
#include "index/signature.hpp"
#include "index/signature_map.hpp"

namespace mirdan::index {

// The index as the scan reads it from its start, cut into segments: segment 0 holds the pairs
// before the first marker (none in an index this system wrote), segment k the pairs after the
// k-th non-negative marker. The records end at the first negative marker, at the end of the
// image, or where the image ends inside a record. For each pair sought, a bitmap tells the
// segments that hold it at least once.
class IndexWalk {
public:
    static constexpr std::size_t kSlots = 32;   // pairs sought by one walk

    // Walks image for pairs (at most kSlots, all different). The image must outlive the walk.
    void walk(std::span<const unsigned char> image, std::span<const Signature> pairs);

    std::size_t segments() const { return segment_start_.size(); }
    // The next segment at or after from that holds the pair of slot, or segments().
    std::size_t next_hit(std::size_t slot, std::size_t from) const;
    // How often segment holds pair, and whether its pairs go into the map (first time).
    std::size_t occurrences(std::size_t segment, Signature pair) const;
    // ORs the pairs of segment into map (letter rows only), once per segment and walk.
    void add_segment_signatures(SignatureMap& map, std::size_t segment);
    // The offset stored by the marker that opens segment (1 and up).
    std::int32_t marker_offset(std::size_t segment) const;

    // Replaying one search's scan calls from the start of the index: the ring as the scan
    // leaves it after reading every marker up to segment, or up to where the records end.
    void store_markers_up_to(ScanState& state, std::size_t& stored, std::size_t segment) const;
    void store_markers_to_end(ScanState& state, std::size_t& stored) const;

private:
    void set_bit(std::size_t slot, std::size_t segment) {
        bits_[segment / 64 * slots_ + slot] |= std::uint64_t{1} << (segment % 64);
    }
    void open_segment(std::size_t position);
    std::size_t segment_end(std::size_t segment) const;

    std::span<const unsigned char> image_;
    std::size_t slots_ = 0;
    std::vector<std::uint32_t> segment_start_;   // image position of each segment's first record
    std::vector<std::uint64_t> bits_;            // per 64 segments, one word per slot
    std::vector<std::uint64_t> added_;           // segments already in the signature map
    std::size_t records_end_ = 0;                // where the records end
    bool negative_marker_ = false;               // they end at a negative marker ...
    std::int32_t negative_offset_ = -1;          // ... storing this into the ring
    // The 64 K pairs (first byte low): a bit for each pair sought, and its slot.
    std::array<std::uint64_t, 65536 / 64> wanted_{};
    std::array<std::uint8_t, 65536> slot_of_{};
    std::vector<std::uint16_t> keys_;   // the pairs of the last walk, to clear them
};

}  // namespace mirdan::index
