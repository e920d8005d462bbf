// The walk reads every record once, four pairs at a time where no marker interrupts them; the
// replay helpers only read what the walk found.
#include "index/index_walk.hpp"

#include <bit>

#include "index/index_format.hpp"
#include "platform/load8.hpp"

namespace mirdan::index {

namespace {

// 0x80 in every byte of x that is 0x00, nothing elsewhere (exact: no borrow runs between bytes).
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

constexpr std::uint64_t kLaneStarts = 0x0080008000800080ULL;   // bytes 0, 2, 4 and 6

// What the scan does with the ring for one marker: reduce the position, store, and step on
// past a non-negative offset.
void store(ScanState& state, std::int32_t offset) {
    state.ring_position = static_cast<std::uint8_t>(state.ring_position % 16);
    state.ring[state.ring_position] = offset;
    if (offset >= 0) ++state.ring_position;
}

}  // namespace

void IndexWalk::open_segment(std::size_t position) {
    if (segment_start_.size() % 64 == 0) bits_.resize(bits_.size() + slots_, 0);
    segment_start_.push_back(static_cast<std::uint32_t>(position));
}

void IndexWalk::walk(std::span<const unsigned char> image, std::span<const Signature> pairs) {
    image_ = image;
    for (std::uint16_t key : keys_) {
        wanted_[key / 64] = 0;
        slot_of_[key] = 0;
    }
    keys_.clear();
    slots_ = pairs.size();
    for (std::size_t slot = 0; slot < pairs.size(); ++slot) {
        auto key = static_cast<std::uint16_t>(pairs[slot].first | pairs[slot].byte << 8);
        wanted_[key / 64] |= std::uint64_t{1} << (key % 64);
        slot_of_[key] = static_cast<std::uint8_t>(slot);
        keys_.push_back(key);
    }
    segment_start_.clear();
    bits_.clear();
    negative_marker_ = false;
    negative_offset_ = -1;

    const unsigned char* begin = image.data();
    const std::size_t n = image.size();
    std::size_t segment = 0;
    open_segment(0);
    auto pair_at = [&](std::size_t p) {
        unsigned key = begin[p] | begin[p + 1] << 8;
        if ((wanted_[key / 64] >> (key % 64)) & 1) set_bit(slot_of_[key], segment);
    };
    std::size_t p = 0;
    for (;;) {
        // From a record start, the records up to the next marker are pairs, so each 16-bit
        // lane of eight bytes read there is one record: a marker when its first byte is 0x00.
        while (p + 8 <= n) {
            std::uint64_t word = load8(begin + p);
            std::uint64_t markers = zero_bytes(word) & kLaneStarts;
            unsigned lanes = markers ? static_cast<unsigned>(std::countr_zero(markers)) / 16 : 4;
            for (unsigned i = 0; i < lanes; ++i) pair_at(p + 2 * i);
            p += 2 * lanes;
            if (markers) break;
        }
        // A record start where fewer than eight bytes are left, or a marker.
        if (p >= n) break;
        if (begin[p] == kMarkerByte) {
            if (n - p < kMarkerSize) break;   // cut inside the marker: the scan stores nothing
            std::int32_t offset = decode_offset(begin + p + 1);
            if (offset < 0) {   // the records end at the marker's 0x00
                negative_marker_ = true;
                negative_offset_ = offset;
                break;
            }
            p += kMarkerSize;
            ++segment;
            open_segment(p);
            continue;
        }
        if (n - p < 2) break;   // a pair cut short
        pair_at(p);
        p += 2;
    }
    records_end_ = p;
    added_.assign((segment_start_.size() + 63) / 64, 0);
}

std::size_t IndexWalk::next_hit(std::size_t slot, std::size_t from) const {
    const std::size_t count = segment_start_.size();
    if (from >= count) return count;
    std::size_t block = from / 64;
    std::uint64_t word = bits_[block * slots_ + slot] & (~std::uint64_t{0} << (from % 64));
    const std::size_t blocks = (count + 63) / 64;
    while (word == 0) {
        if (++block >= blocks) return count;
        word = bits_[block * slots_ + slot];
    }
    return block * 64 + static_cast<std::size_t>(std::countr_zero(word));
}

std::size_t IndexWalk::segment_end(std::size_t segment) const {
    // The segment's pairs run to the next record that starts with 0x00, or to where the
    // records end.
    return segment + 1 < segment_start_.size() ? segment_start_[segment + 1] - kMarkerSize : records_end_;
}

std::size_t IndexWalk::occurrences(std::size_t segment, Signature pair) const {
    std::size_t count = 0;
    const std::size_t end = segment_end(segment);
    for (std::size_t p = segment_start_[segment]; p + 2 <= end; p += 2) {
        count += image_[p] == pair.first && image_[p + 1] == pair.byte;
    }
    return count;
}

void IndexWalk::add_segment_signatures(SignatureMap& map, std::size_t segment) {
    std::uint64_t& added = added_[segment / 64];
    const std::uint64_t bit = std::uint64_t{1} << (segment % 64);
    if (added & bit) return;
    added |= bit;
    // As the scan collects them: pairs up to the next 0x00 record start, or the end of the
    // file; a pair cut short by the end is left out.
    const std::size_t n = image_.size();
    for (std::size_t p = segment_start_[segment]; p + kPairSize <= n && image_[p] != kMarkerByte; p += kPairSize) {
        set_signature_bit(map, image_[p], image_[p + 1]);
    }
}

std::int32_t IndexWalk::marker_offset(std::size_t segment) const {
    return decode_offset(image_.data() + segment_start_[segment] - 4);
}

void IndexWalk::store_markers_up_to(ScanState& state, std::size_t& stored,
                                    std::size_t segment) const {
    // Markers stored+1 to segment; only the last 16 of them can still be in the ring.
    if (segment <= stored) return;
    std::size_t from = stored + 1;
    if (segment - from >= 16) {
        std::size_t skipped = segment - 16 + 1 - from;
        state.ring_position =
            static_cast<std::uint8_t>((state.ring_position % 16 + skipped - 1) % 16 + 1);
        from += skipped;
    }
    for (std::size_t k = from; k <= segment; ++k) store(state, marker_offset(k));
    stored = segment;
}

void IndexWalk::store_markers_to_end(ScanState& state, std::size_t& stored) const {
    store_markers_up_to(state, stored, segment_start_.size() - 1);
    if (negative_marker_) store(state, negative_offset_);

}

}  // namespace mirdan::index
