// The stop-word test of the index writer: a word's first eight letters and its ninth, as read
// from the text past the word's end, and its length, looked up in a perfect hash of the stop
// words. It never walks the list and never branches.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/signature.hpp"

namespace mirdan::index::stop_word_hash {

// A word of up to nine letters is identified by its letters upper-cased: the first eight as the
// bytes of a little-endian word, the ninth on its own, each zero past the word's end, so that
// the letters also say the length (letters are never zero). A longer word has both zero, which
// no stop word (none longer than nine letters) has. The stop words sit in a table of 256 slots;
// a word's slot is the top byte of its first eight letters times a multiplier chosen so that no
// two stop words share one. The test at a word end is one multiply, loads from small tables and
// two compares.
constexpr unsigned kLongestStopWord = 9;
constexpr unsigned kSlotBits = 8;

struct StopWordEntry {
    std::uint64_t letters = 0;
    std::uint8_t ninth = 0;
};

constexpr StopWordEntry stop_word_entry(const char* upper) {
    StopWordEntry entry;
    for (unsigned j = 0; upper[j] != '\0'; ++j) {
        auto c = static_cast<std::uint64_t>(static_cast<unsigned char>(upper[j]));
        if (j < 8) entry.letters |= c << (8 * j);
        if (j == 8) entry.ninth = static_cast<std::uint8_t>(c);
    }
    return entry;
}

constexpr std::size_t slot_of(std::uint64_t letters, std::uint64_t multiplier) {
    return static_cast<std::size_t>((letters * multiplier) >> (64 - kSlotBits));
}

// Found by trying odd multipliers until the 90 stop words fell into 90 different slots.
constexpr std::uint64_t kStopWordMultiplier = 0x33d469a844068dd9ull;

constexpr bool spreads_stop_words(std::uint64_t multiplier) {
    for (std::size_t i = 0; *kStopWords[i] != '\0'; ++i) {
        for (std::size_t j = i + 1; *kStopWords[j] != '\0'; ++j) {
            if (slot_of(stop_word_entry(kStopWords[i]).letters, multiplier) ==
                slot_of(stop_word_entry(kStopWords[j]).letters, multiplier)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(spreads_stop_words(kStopWordMultiplier));
static_assert([] {
    for (const char* entry : kStopWords) {
        if (std::string_view(entry).size() > kLongestStopWord) return false;
    }
    return true;
}());

// The table in two halves, so that a slot is an index into each: the first eight letters (in an
// empty slot eight bytes that no word's letters give) and the ninth.
struct StopWordTable {
    std::array<std::uint64_t, std::size_t{1} << kSlotBits> letters;
    std::array<std::uint8_t, std::size_t{1} << kSlotBits> ninth;
};

constexpr StopWordTable kStopWordTable = [] {
    StopWordTable table{};
    table.letters.fill(~std::uint64_t{0});
    for (std::size_t i = 0; *kStopWords[i] != '\0'; ++i) {
        StopWordEntry entry = stop_word_entry(kStopWords[i]);
        table.letters[slot_of(entry.letters, kStopWordMultiplier)] = entry.letters;
        table.ninth[slot_of(entry.letters, kStopWordMultiplier)] = entry.ninth;
    }
    return table;
}();

// By the word's length up to 10 (10 for any longer word), the bits of its first eight bytes and
// of its ninth that are its letters, each upper-cased (for a letter that is clearing bit 5).
constexpr std::array<std::uint64_t, kLongestStopWord + 2> kFirstEightMask = [] {
    std::array<std::uint64_t, kLongestStopWord + 2> masks{};
    for (unsigned n = 1; n <= kLongestStopWord; ++n) {
        masks[n] = (n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1) &
                   0xDFDFDFDFDFDFDFDFULL;
    }
    return masks;
}();
constexpr std::array<std::uint8_t, kLongestStopWord + 2> kNinthMask = {0, 0, 0, 0, 0, 0,
                                                                        0, 0, 0, 0xDF, 0};

// 1 when the word of len letters whose first eight bytes are first_eight, and whose ninth is
// ninth (both as read past the word's end) is a stop word.
inline unsigned is_stop_word(std::uint64_t first_eight, unsigned char ninth, std::size_t len) {
    const std::size_t n = std::min<std::size_t>(len, kLongestStopWord + 1);
    const std::uint64_t letters = first_eight & kFirstEightMask[n];
    const auto last = static_cast<std::uint8_t>(ninth & kNinthMask[n]);
    const std::size_t slot = slot_of(letters, kStopWordMultiplier);
    return static_cast<unsigned>(kStopWordTable.letters[slot] == letters) &
           static_cast<unsigned>(kStopWordTable.ninth[slot] == last);
}

}  // namespace mirdan::index::stop_word_hash
