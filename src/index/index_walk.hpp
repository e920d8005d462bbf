// One walk of a sentence index for the pairs of many searches at once, and what the replay
// needs to hand each search the values, the map updates and the ring state that its own scan
// calls would have given, in their order. The walk reads an image of the index and touches no
// search state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "index/scan_state.hpp"
#include "index/signature.hpp"
#include "index/signature_map.hpp"

namespace mirdan::index {

// The index as the scan reads it from its start, cut into sentences: sentence 0 holds the pairs
// before the first marker (none in an index this system wrote), sentence k the pairs after the
// k-th non-negative marker. The records end at the first negative marker, at the end of the
// image, or where the image ends inside a record. For each pair sought, a bitmap tells the
// sentences that hold it, and how often each holds it when that is more than once. Everything
// the replay reads on its common path is in these tables, so the image's pages are needed
// again only to collect a sentence's signatures one by one.
class IndexWalk {
public:
    static constexpr std::size_t kSlots = 32;   // pairs sought by one walk

    // Walks image for pairs (at most kSlots, all different). The image must outlive the walk.
    void walk(std::span<const unsigned char> image, std::span<const Signature> pairs);

    std::size_t sentences() const { return offsets_.size(); }
    // The next sentence at or after from that holds the pair of slot, or sentences().
    std::size_t next_hit(std::size_t slot, std::size_t from) const;
    // How often the hit sentence holds the pair of slot. A pass asks for its hit sentences in
    // ascending order, with a cursor of its own that starts at 0.
    std::size_t occurrences(std::size_t slot, std::size_t sentence, std::size_t& cursor) const;
    // The offset stored by the marker that opens sentence (1 and up).
    std::int32_t marker_offset(std::size_t sentence) const { return offsets_[sentence]; }
    // The signatures of every sentence that holds any of the pairs: what the searches of all
    // the slots collect from this index when none of them stops early.
    const SignatureMap& hit_signatures() const { return hit_signatures_; }
    // ORs the pairs of sentence into map (letter rows only), as the scan collects a hit sentence:
    // read from the image.
    void add_sentence_signatures(SignatureMap& map, std::size_t sentence) const;

    // Asks the processor for the text at a sentence's offset, a few hits before it is read: the
    // hits of a pass are known in advance, so their misses overlap the reviews before them.
    // Inlined where it is called: as a function of its own it has no effect that a compiler
    // must keep, and the prefetches are dropped with the call.
    [[gnu::always_inline]] void prefetch_text(std::size_t sentence, std::span<const unsigned char> text) const {
        if (sentence == 0 || sentence >= offsets_.size()) return;
        auto offset = static_cast<std::uint32_t>(offsets_[sentence]);
        // An offset past the text (a damaged index, an empty text) points at nothing to ask for.
        if (offset >= text.size()) return;
        // A sentence of the common length spans three cache lines.
        const unsigned char* at = text.data() + offset;
        const std::size_t left = text.size() - offset;
        __builtin_prefetch(at);
        if (left > 64) __builtin_prefetch(at + 64);
        if (left > 128) __builtin_prefetch(at + 128);
    }

    // Replaying one search's scan calls from the start of the index: the ring as the scan
    // leaves it after reading every marker up to sentence, or up to where the records end.
    void store_markers_up_to(ScanState& state, std::size_t& stored, std::size_t sentence) const;
    void store_markers_to_end(ScanState& state, std::size_t& stored) const;

private:
    static void set(std::vector<std::uint64_t>& bits, std::size_t slots, std::size_t slot,
                    std::size_t sentence) {
        bits[sentence / 64 * slots + slot] |= std::uint64_t{1} << (sentence % 64);
    }
    bool test(const std::vector<std::uint64_t>& bits, std::size_t slot, std::size_t sentence) const {
        return (bits[sentence / 64 * slots_ + slot] >> (sentence % 64)) & 1;
    }
    // Once per sentence of the index: the tables have their room already.
    void open_sentence(std::int32_t offset, std::size_t position) {
        if (offsets_.size() % 64 == 0) add_bit_words();
        offsets_.push_back(offset);
        sentence_start_.push_back(static_cast<std::uint32_t>(position));
    }
    void add_bit_words();   // the words of the next 64 sentences
    void close_sentence(std::size_t sentence, std::size_t start, std::size_t end);
    // Where the pairs of sentence end: at the marker after it, or where the records end.
    std::size_t sentence_end(std::size_t sentence) const;

    std::span<const unsigned char> image_;
    std::size_t slots_ = 0;
    std::vector<std::int32_t> offsets_;          // each sentence's marker offset (0 for sentence 0)
    std::vector<std::uint32_t> sentence_start_;   // image position of each sentence's first record
    std::vector<std::uint64_t> bits_;            // per 64 sentences, one word per slot
    std::vector<std::uint64_t> multiple_;        // the same, where the pair is held more than once
    std::array<std::vector<std::uint32_t>, kSlots> counts_;   // those counts, in sentence order
    SignatureMap hit_signatures_{};
    std::size_t records_end_ = 0;                // where the records end
    bool negative_marker_ = false;               // they end at a negative marker ...
    std::int32_t negative_offset_ = -1;          // ... storing this into the ring
    // The 64 K pairs (first byte low): the slot of each pair sought plus 1, 0 for the others.
    std::array<std::uint8_t, 65536> slot_after_{};
    // The signatures of the hit sentences as they are found: bit (byte & 15) of word
    // (first << 4 | byte >> 4), so that the words of the letter rows 0x41 to 0x5A are those
    // of a SignatureMap, set without a test of the first byte.
    std::array<std::uint16_t, 65536 / 16> hit_words_{};
    std::vector<std::uint16_t> keys_;   // the pairs of the last walk, to clear them
    // The slots found in the sentence being walked, with how often.
    std::array<std::uint32_t, kSlots> found_{};
    std::array<std::uint8_t, kSlots> found_slots_{};
    std::size_t found_count_ = 0;
};

}  // namespace mirdan::index
