// The walk reads every record once, eight pairs at a time where no marker interrupts them; the
// replay helpers read the tables the walk filled, and the image only to collect signatures.
#include "index/index_walk.hpp"

#include <bit>
#include <cstring>

#include "base/load8.hpp"
#include "index/index_format.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirdan::index {

using base::load8;

namespace {

// 0x80 in every byte of x that is 0x00, nothing elsewhere (exact: no borrow runs between bytes).
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

constexpr std::uint64_t kLaneStarts = 0x0080008000800080ULL;   // bytes 0, 2, 4 and 6
constexpr std::size_t kReleaseStep = 1024 * 1024;

// The pair at p as one key, first byte low.
inline unsigned pair_key(const unsigned char* p) {
    std::uint16_t key;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&key, p, sizeof key);
    } else {
        key = static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    return key;
}

// What the scan does with the ring for one marker: reduce the position, store, and step on
// past a non-negative offset.
void store(ScanState& state, std::int32_t offset) {
    state.ring_position = static_cast<std::uint8_t>(state.ring_position % 16);
    state.ring[state.ring_position] = offset;
    if (offset >= 0) ++state.ring_position;
}

// The pairs from start to end (a pair cut short left out), as the scan collects a sentence.
void add_pairs(SignatureMap& map, const unsigned char* image, std::size_t start, std::size_t end) {
    for (std::size_t p = start; p + kPairSize <= end; p += kPairSize) {
        set_signature_bit(map, image[p], image[p + 1]);
    }
}

}  // namespace

void IndexWalk::close_sentence(std::size_t start, std::size_t end) {
    if (found_count_ == 0) return;
    const std::size_t ordinal = sentences_ - 1;
    const std::size_t h = hit_sentences_.size();
    // The window starts at the marker of sentence max(1, ordinal - 15); sentence 0 has none.
    const std::size_t window = ordinal == 0 ? 0 : marker_at_[(ordinal < 16 ? 1 : ordinal - 15) % 16];
    hit_sentences_.push_back({ordinal, current_offset_, start, end, window});
    for (std::size_t i = 0; i < found_count_; ++i) {
        std::size_t slot = found_slots_[i];
        slot_hits_[slot].push_back({static_cast<std::uint32_t>(h), found_[slot]});
        found_[slot] = 0;
    }
    found_count_ = 0;
    // The sentence's pairs run to the next 0x00 record start or the end of the records; while
    // they are in the cache, they go into the signatures of the hit sentences.
    const unsigned char* image = image_.data();
    std::uint16_t* words = hit_words_.data();
    for (std::size_t p = start; p + kPairSize <= end; p += kPairSize) {
        // The pair read whole, its bytes swapped: first << 8 | byte.
        const unsigned key = std::rotl(static_cast<std::uint16_t>(pair_key(image + p)), 8);
        words[key >> 4] = static_cast<std::uint16_t>(words[key >> 4] | 1u << (key & 15));
    }
}

void IndexWalk::walk(std::span<const unsigned char> image, std::span<const Signature> pairs,
                     files::FileImage* pages) {
    image_ = image;
    if (!slot_after_cleared_) slot_after_.fill(0);
    slot_after_cleared_ = true;
    for (std::uint16_t key : keys_) slot_after_[key] = 0;
    keys_.clear();
    slots_ = pairs.size();
    for (std::size_t slot = 0; slot < pairs.size(); ++slot) {
        auto key = static_cast<std::uint16_t>(pairs[slot].first | pairs[slot].byte << 8);
        slot_after_[key] = static_cast<std::uint8_t>(slot + 1);
        keys_.push_back(key);
    }
    for (auto& hits : slot_hits_) hits.clear();
    hit_sentences_.clear();
    sentences_ = 0;
    hit_words_.fill(0);
    negative_marker_ = false;
    negative_offset_ = -1;
    found_count_ = 0;

    const unsigned char* begin = image.data();
    const std::size_t n = image.size();
    std::size_t sentence_start = 0;
    std::size_t release_at = kReleaseStep;   // where the pages walked are given back next
    open_sentence(0, 0);
    auto pair_at = [&](const unsigned char* q) {
        if (const std::uint8_t after = slot_after_[pair_key(q)]) {
            const std::uint8_t slot = after - 1;
            if (found_[slot]++ == 0) found_slots_[found_count_++] = slot;
        }
    };
    std::size_t p = 0;
    for (;;) {
        // From a record start, the records up to the next marker are pairs, so each 16-bit
        // lane read there is one record: a marker when its first byte is 0x00. The lanes are
        // looked up all at once, and one by one only when one of them is sought.
        bool at_marker = false;
#if defined(__SSE2__)
        while (p + 16 <= n) {
            const unsigned char* q = begin + p;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const auto markers = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) & 0x5555);
            const unsigned lanes = markers ? static_cast<unsigned>(std::countr_zero(markers)) / 2 : 8;
            unsigned any = 0;   // lanes past a marker too: they only send the lanes below one by one
            for (unsigned i = 0; i < 8; ++i) any |= slot_after_[pair_key(q + 2 * i)];
            if (any) {
                for (unsigned i = 0; i < lanes; ++i) pair_at(q + 2 * i);
            }
            p += 2 * lanes;
            if (markers) {
                at_marker = true;
                break;
            }
        }
#endif
        while (!at_marker && p + 8 <= n) {
            std::uint64_t word = load8(begin + p);
            std::uint64_t markers = zero_bytes(word) & kLaneStarts;
            unsigned lanes = markers ? static_cast<unsigned>(std::countr_zero(markers)) / 16 : 4;
            for (unsigned i = 0; i < lanes; ++i) pair_at(begin + p + 2 * i);
            p += 2 * lanes;
            if (markers) break;
        }
        // A record start where fewer than eight bytes are left, or a marker.
        const ImageRecord record = record_at(image, p);
        if (record.kind == ImageRecord::Kind::cut) break;   // a cut marker stores nothing
        if (record.kind == ImageRecord::Kind::end) {   // the records end at the marker's 0x00
            negative_marker_ = true;
            negative_offset_ = record.offset;
            break;
        }
        if (record.kind == ImageRecord::Kind::marker) {
            if (p >= release_at && pages) {
                pages->release_pages_before(p);
                release_at = p + kReleaseStep;
            }
            close_sentence(sentence_start, p);
            open_sentence(record.offset, p);
            p += kMarkerSize;
            sentence_start = p;
            continue;
        }
        pair_at(begin + p);
        p += kPairSize;
    }
    records_end_ = p;
    close_sentence(sentence_start, p);
    // The letter rows of the hit words are the rows of the map.
    for (std::size_t row = 1; row <= 26; ++row) {
        for (std::size_t word = 0; word < 16; ++word) {
            hit_signatures_[row * 16 + word] = hit_words_[(0x40 + row) * 16 + word];
        }
    }
}

void IndexWalk::release() {
    std::vector<HitSentence>().swap(hit_sentences_);
    for (auto& hits : slot_hits_) std::vector<SlotHit>().swap(hits);
    sentences_ = 0;
}

void IndexWalk::add_sentence_signatures(SignatureMap& map, std::size_t h) const {
    // As the scan collects them: pairs up to the next 0x00 record start, or the end of the
    // file; a pair cut short by the end is left out. The walk found where that is.
    const HitSentence& hit = hit_sentences_[h];
    add_pairs(map, image_.data(), hit.start, hit.end);
}

namespace {

// Stores the markers from stored + 1 to last into the ring, as the scan reads them; only the
// last 16 of them can still be there, so offset_of(k) is asked only for k past last - 16.
template <typename OffsetOf>
void store_markers(ScanState& state, std::size_t& stored, std::size_t last, OffsetOf offset_of) {
    if (last <= stored) return;
    std::size_t from = stored + 1;
    if (last - from >= 16) {
        std::size_t skipped = last - 16 + 1 - from;
        state.ring_position =
            static_cast<std::uint8_t>((state.ring_position % 16 + skipped - 1) % 16 + 1);
        from += skipped;
    }
    for (std::size_t k = from; k <= last; ++k) store(state, offset_of(k));
    stored = last;
}

}  // namespace

void IndexWalk::store_markers_up_to(ScanState& state, std::size_t& stored, std::size_t h) const {
    const HitSentence& hit = hit_sentences_[h];
    if (hit.ordinal <= stored) return;
    // The markers of the window, read again: sentence first to the hit's own.
    const std::size_t first = hit.ordinal < 16 ? 1 : hit.ordinal - 15;
    std::array<std::int32_t, 16> offsets{};
    std::size_t k = first;
    for (std::size_t p = hit.window; k <= hit.ordinal;) {
        const ImageRecord record = record_at(image_, p);
        if (record.kind == ImageRecord::Kind::end || record.kind == ImageRecord::Kind::cut) break;
        if (record.kind == ImageRecord::Kind::marker) offsets[k++ % 16] = record.offset;
        p += record.size;
    }
    store_markers(state, stored, hit.ordinal, [&](std::size_t m) { return offsets[m % 16]; });
}

void IndexWalk::store_markers_to_end(ScanState& state, std::size_t& stored) const {
    store_markers(state, stored, sentences_ - 1, [&](std::size_t m) { return tail_offsets_[m % 16]; });
    if (negative_marker_) store(state, negative_offset_);
}

}  // namespace mirdan::index
