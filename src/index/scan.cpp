// The index scan and the signature collection of a hit sentence. Both read any index, damaged
// or cut short, without reading past its end: the end of the file ends them as an end marker does.
#include "index/scan.hpp"

namespace mirdan::index {

namespace {

// The 4-byte little-endian offset of a marker; false when the file ends inside it.
bool read_offset(File& index, std::int32_t& offset) {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int b = index.get();
        if (b < 0) return false;
        v |= static_cast<std::uint32_t>(b) << shift;
    }
    offset = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

std::int32_t scan_index(Console& console, ScanState& state, SignatureMap& signatures, File& index,
                        unsigned char first, unsigned char sig) {
    state.sentence_start = index.tell();
    console.write("\n\n");
    for (;;) {
        int b = index.get();
        if (b < 0) return -1;
        if (b == 0x00) {
            state.ring_position = static_cast<std::uint8_t>(state.ring_position % 16);
            std::int32_t offset = 0;
            if (!read_offset(index, offset)) return -1;
            state.ring[state.ring_position] = offset;
            state.sentence_start = index.tell();
            if (offset < 0) return -1;
            ++state.ring_position;
            continue;
        }
        int c = index.get();
        if (c < 0) return -1;
        if (b == first && c == sig) {
            state.after_match = index.tell();
            add_sentence_signatures(signatures, index, state.sentence_start);
            index.seek(state.after_match);
            return state.ring[static_cast<std::uint8_t>(state.ring_position - 1) % 16];
        }
    }
}

void add_sentence_signatures(SignatureMap& signatures, File& index, std::int64_t position) {
    if (!index.seek(position)) return;
    for (;;) {
        int b = index.get();
        if (b <= 0) return;   // the next marker, or the end of the file
        int c = index.get();
        if (c < 0) return;
        set_signature_bit(signatures, static_cast<unsigned char>(b), static_cast<unsigned char>(c));
    }
}

}  // namespace mirdan::index
