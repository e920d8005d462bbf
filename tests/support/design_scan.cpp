// The design's index scan and the signature collection of a hit sentence. Both read any index,
// damaged or cut short, without reading past its end: the end of the file ends them as an end
// marker does.
#include "support/design_scan.hpp"

#include <bit>
#include <cstring>

#include "base/load8.hpp"
#include "index/index_format.hpp"

// MIRDAN_PORTABLE_SCAN leaves the SSE2 walk out, so that the tests can hold the portable
// loops to the same results on a machine that has SSE2.
#if defined(__SSE2__) && !defined(MIRDAN_PORTABLE_SCAN)
#include <emmintrin.h>
#endif

namespace mirdan::index {

using base::load8;
using files::File;

namespace {

std::int32_t hit(ScanState& state, SignatureMap& signatures, File& index) {
    std::int64_t after_match = index.tell();
    // A further hit in the sentence of the scan's last hit (no marker between them) adds
    // nothing: the sentence was collected whole then, and collecting its rest again at every
    // hit made a text without full stops cost the square of its length.
    if (state.sentence_start != state.after_hit) {
        add_sentence_signatures(signatures, index, state.sentence_start);
        index.seek(after_match);
    }
    state.after_hit = after_match;
    return state.ring[static_cast<std::uint8_t>(state.ring_position - 1) % 16];
}

// A marker stored into the ring, as every path of the scan stores it. Only the entry stored
// last is ever read back, and only a non-negative one moves the ring on.
inline bool take_offset(std::array<std::int32_t, 16>& ring, std::uint8_t& ring_position,
                        std::int32_t offset) {
    ring_position = static_cast<std::uint8_t>(ring_position % 16);
    ring[ring_position] = offset;
    if (offset < 0) return false;
    ++ring_position;
    return true;
}

// The scan record by record, for the last few bytes of a file, where a record may be cut short.
std::int32_t scan_tail(ScanState& state, SignatureMap& signatures, File& index,
                       unsigned char first, unsigned char byte) {
    IndexRecord record;
    while (read_index_record(index, record)) {
        if (record.kind == IndexRecord::Kind::pair) {
            if (record.first == first && record.byte == byte) return hit(state, signatures, index);
            continue;
        }
        state.sentence_start = index.tell();
        if (!take_offset(state.ring, state.ring_position, record.offset)) return -1;
    }
    return -1;
}

// 0x80 in every byte of x that is 0x00, nothing elsewhere (exact: no borrow runs between bytes).
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

// 0x8000 in every 16-bit lane of x that is 0x0000, nothing elsewhere.
constexpr std::uint64_t zero_lanes(std::uint64_t x) {
    constexpr std::uint64_t low15 = 0x7FFF7FFF7FFF7FFFULL;
    return ~(((x & low15) + low15) | x | low15);
}

// What a walk over the buffered records stopped at.
enum class Stop { more, end_marker, hit };

// One marker at p: the ring and the sentence start as the record-wise scan leaves them. The
// ring position and the sentence start are passed apart from the ring, so that a walk can
// keep them in registers.
inline Stop take_marker(std::array<std::int32_t, 16>& ring, std::uint8_t& ring_position,
                        std::int64_t& sentence_start, const unsigned char* p,
                        std::int64_t position_after) {
    sentence_start = position_after;
    return take_offset(ring, ring_position, decode_offset(p + 1)) ? Stop::more : Stop::end_marker;
}

#if defined(__SSE2__) && !defined(MIRDAN_PORTABLE_SCAN)
// 64 bytes from p at a time: one bit per byte that is 0x00, one per byte that starts the pair
// sought. The records from a record start lie two bytes apart up to the next marker, so the
// next record start that matters is the lowest such bit at an even distance; the pairs before
// it are passed over without being looked at one by one. Stops at a hit or the end marker, or
// with fewer than 72 bytes left, scan_p at a record start.
Stop walk_blocks(ScanState& state, const unsigned char*& scan_p, const unsigned char* end,
                 const unsigned char* begin, std::int64_t base, unsigned char first,
                 unsigned char byte) {
    // The walk works on copies, written back when it stops: through the caller's references
    // the ring position, the sentence start and the read position would go to memory at every
    // marker, since the bytes read might alias them.
    std::uint8_t ring_position = state.ring_position;
    std::int64_t sentence_start = state.sentence_start;
    const unsigned char* p = scan_p;
    auto stop = [&](Stop why) {
        state.ring_position = ring_position;
        state.sentence_start = sentence_start;
        scan_p = p;
        return why;
    };
    constexpr std::ptrdiff_t kNeed = 72;   // a block, the byte after it and a marker's spill
    const __m128i zeros = _mm_setzero_si128();
    const __m128i firsts = _mm_set1_epi8(static_cast<char>(first));
    const __m128i sigs = _mm_set1_epi8(static_cast<char>(byte));
    while (end - p >= kNeed) {
        const unsigned char* block = p;
        std::uint64_t zero = 0, pair = 0;
        for (int i = 0; i < 4; ++i) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 1));
            auto bits = [](__m128i m) {
                return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(m)));
            };
            zero |= bits(_mm_cmpeq_epi8(a, zeros)) << (16 * i);
            pair |= bits(_mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, sigs)))
                    << (16 * i);
        }
        const std::uint64_t events = zero | pair;
        unsigned rel = 0;   // p - block
        for (;;) {
            std::uint64_t even = (rel & 1) ? 0xAAAAAAAAAAAAAAAAULL : 0x5555555555555555ULL;
            std::uint64_t ahead = events & even & (~std::uint64_t{0} << rel);
            if (ahead == 0) {
                p = block + 64 + (rel & 1);   // the first record start past the block
                break;
            }
            unsigned at = static_cast<unsigned>(std::countr_zero(ahead));
            p = block + at;
            if ((zero >> at) & 1) {
                p += kMarkerSize;
                if (take_marker(state.ring, ring_position, sentence_start, p - kMarkerSize,
                                base + (p - begin)) == Stop::end_marker) {
                    return stop(Stop::end_marker);
                }
                rel = at + kMarkerSize;
                if (rel >= 64) break;
                continue;
            }
            p += 2;   // the pair sought
            return stop(Stop::hit);
        }
    }
    return stop(Stop::more);
}
#endif

}  // namespace

// The same records as scan_tail reads, taken straight from the file's buffer while at least
// eight bytes are left in it: every pass of a search reads a whole index this way. From a
// record start, the records up to the next marker are pairs, so the record starts lie two
// bytes apart and each 16-bit lane of eight bytes read there is one record start: a marker
// when its first byte is 0x00, the pair sought when the lane equals it. Lanes that are
// neither are passed over four at a time.
std::int32_t scan_index(ScanState& state, SignatureMap& signatures, File& index,
                        unsigned char first, unsigned char byte) {
    if (index.tell() != state.after_hit) state.after_hit = -1;   // a new scan, or a moved one
    state.sentence_start = index.tell();
    constexpr std::size_t kWindow = 8;
    constexpr std::uint64_t kLaneStarts = 0x0080008000800080ULL;   // bytes 0, 2, 4 and 6
    const std::uint64_t pairs = 0x0001000100010001ULL * (static_cast<std::uint64_t>(byte) << 8 | first);
    for (;;) {
        std::basic_string_view<unsigned char> view = index.buffered(kWindow);
        if (view.size() < kWindow) return scan_tail(state, signatures, index, first, byte);
        const unsigned char* begin = view.data();
        const unsigned char* p = begin;
        const unsigned char* last = begin + (view.size() - kWindow);
        const std::int64_t base = index.tell();
#if defined(__SSE2__) && !defined(MIRDAN_PORTABLE_SCAN)
        Stop stop = walk_blocks(state, p, begin + view.size(), begin, base, first, byte);
        if (stop != Stop::more) {
            index.consume(static_cast<std::size_t>(p - begin));
            return stop == Stop::hit ? hit(state, signatures, index) : -1;
        }
#endif
        // The last bytes of the buffer (and every byte where there is no SSE2).
        while (p <= last) {
            std::uint64_t word = load8(p);
            std::uint64_t starts = (zero_bytes(word) & kLaneStarts) | zero_lanes(word ^ pairs);
            if (starts == 0) {
                p += kWindow;   // four pairs, none of them the one sought
                continue;
            }
            p += static_cast<unsigned>(std::countr_zero(starts)) / 16 * 2;
            if (p > last) break;   // the record may run past the buffer: read it afresh
            if (p[0] == kMarkerByte) {
                p += kMarkerSize;
                if (take_marker(state.ring, state.ring_position, state.sentence_start, p - kMarkerSize,
                                base + (p - begin)) == Stop::end_marker) {
                    index.consume(static_cast<std::size_t>(p - begin));
                    return -1;
                }
                continue;
            }
            index.consume(static_cast<std::size_t>(p + 2 - begin));   // the pair sought
            return hit(state, signatures, index);
        }
        index.consume(static_cast<std::size_t>(p - begin));
    }
}

void add_sentence_signatures(SignatureMap& signatures, File& index, std::int64_t position) {
    if (!index.seek(position)) return;
    // The pairs are read straight from the file's buffer; a pair cut short by the end of the
    // file is left out, as is one cut by the buffer's edge until the refill completes it.
    for (;;) {
        std::basic_string_view<unsigned char> view = index.buffered(2);
        if (view.size() < 2) return;   // the end of the file
        std::size_t i = 0;
        for (; i + 2 <= view.size(); i += 2) {
            if (view[i] == kMarkerByte) {   // the next marker
                index.consume(i + 1);
                return;
            }
            set_signature_bit(signatures, view[i], view[i + 1]);
        }
        index.consume(i);
    }
}

}  // namespace mirdan::index
