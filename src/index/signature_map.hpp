// The signature map and the association map: 512 16-bit words seen as 32 rows of 16. The
// signature (first letter f, byte s) is bit (s & 15) of word (s >> 4) of row (f - 0x40).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mirdan::index {

using SignatureMap = std::array<std::uint16_t, 512>;

// Only the letters A to Z (rows 1 to 26) have signatures: an index written by this system
// holds no other first byte, and one read from a damaged index must not leave a bit in a row
// that no search clears.
constexpr bool has_letter_row(unsigned char first) { return first >= 0x41 && first <= 0x5A; }

// Sets the signature's bit; a first byte that is not a letter is ignored.
inline void set_signature_bit(SignatureMap& map, unsigned char first, unsigned char byte) {
    if (!has_letter_row(first)) return;
    map[static_cast<std::size_t>(first - 0x40) * 16 + (byte >> 4)] |=
        static_cast<std::uint16_t>(1u << (byte & 15));
}

// ORs every bit of from into map.
inline void or_signatures(SignatureMap& map, const SignatureMap& from) {
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint16_t>(map[i] | from[i]);
}

// Sets count words starting at words to value (0 or 0xFFFF).
inline void fill_map_words(std::uint16_t* words, std::size_t count, std::uint16_t value) {
    for (std::size_t i = 0; i < count; ++i) words[i] = value;
}

}  // namespace mirdan::index
