// The design's index scan, kept as the oracle that the program's walk and replay are held to:
// one call reads an index stream on from where it stands to the next sentence that holds a
// signature. The program itself never calls it.
#pragma once

#include <cstdint>

#include "files/file.hpp"
#include "index/scan_state.hpp"
#include "index/signature_map.hpp"

namespace mirdan::index {

// Reads index on from where it stands to the next pair equal to (first, byte). On a hit ORs
// that sentence's signatures into signatures, leaves the stream just after the pair and
// returns the sentence's offset; returns -1 at the end marker or the end of the file.
std::int32_t scan_index(ScanState& state, SignatureMap& signatures, files::File& index,
                        unsigned char first, unsigned char byte);

// ORs the pairs that follow position (up to the next 0x00 byte or the end) into signatures.
void add_sentence_signatures(SignatureMap& signatures, files::File& index, std::int64_t position);

}  // namespace mirdan::index
