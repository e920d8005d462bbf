// Scanning a sentence index for the sentences that hold a signature.
#pragma once

#include <array>
#include <cstdint>

#include "files/file.hpp"
#include "index/signature_map.hpp"

namespace mirdan::index {

// Kept from one scan call to the next for the whole run. Only the entry stored last is read
// back; a fresh index always starts with a marker, so it is stored before any hit.
struct ScanState {
    std::array<std::int32_t, 16> ring{};
    std::uint8_t ring_position = 0;
    std::int64_t sentence_start = 0;   // position of the current sentence's first pair
    // Just after the last hit while the scan that found it goes on from there, else -1. A hit
    // found before the next marker lies in the sentence collected at that last hit.
    std::int64_t after_hit = -1;
};

// Reads index on from where it stands to the next pair equal to (first, byte). On a hit ORs that sentence's signatures into signatures, leaves the stream just
// after the pair and returns the sentence's offset; returns -1 at the end marker or the end of
// the file.
std::int32_t scan_index(ScanState& state, SignatureMap& signatures, files::File& index,
                        unsigned char first, unsigned char byte);

// ORs the pairs that follow position (up to the next 0x00 byte or the end) into signatures.
void add_sentence_signatures(SignatureMap& signatures, files::File& index, std::int64_t position);

}  // namespace mirdan::index
