// Word signatures: the upper-case first letter and one byte packing the letter count (low
// nibble) with the letter-code sum modulo 16 (high nibble), and the stop-word list.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mirdan::index {

// (count OR ((sum AND 15) << 4)) AND 0xFF: counts above 15 spill into the sum nibble by OR.
constexpr unsigned char signature_byte(unsigned count, unsigned sum) {
    return static_cast<unsigned char>((count | ((sum & 15u) << 4)) & 0xFFu);
}

// The 90 stop words in the order they are searched, then an empty entry that ends the list.
inline constexpr std::array<const char*, 91> kStopWords = {
    "A", "ABOVE", "AFTER", "ALL", "ALSO", "ALTHOUGH", "AM", "ARE", "AMONG", "AN",
    "AS", "AT", "AND", "BE", "BECAUSE", "BEEN", "BEFORE", "BESIDE", "BUT", "BY",
    "COULD", "DOWN", "FEW", "FOR", "FROM", "HAD", "HIS", "HER", "HIM", "HOWEVER",
    "I", "IN", "IF", "IT", "IS", "INTO", "LITTLE", "MANY", "MAY", "MUCH",
    "MUST", "MOST", "NO", "NOR", "NOT", "OF", "ONLY", "ON", "OR", "ONCE",
    "OUR", "OUT", "OFTEN", "SEEM", "SEEMS", "SO", "SOME", "SUCH", "SINCE", "THAT",
    "THAN", "THE", "THEIR", "THEN", "THEM", "THERE", "THEREFORE", "THESE", "THIS", "THOSE",
    "THROUGH", "THUS", "TO", "TOO", "UPON", "UNTIL", "VERY", "WAS", "WE", "WHAT",
    "WHEN", "WHICH", "WHILE", "WHO", "WITH", "WITHOUT", "WOULD", "WHERE", "YOU", "YOUR",
    "",
};

// True when the upper-case word is one of the 90 stop words, which never enter an index.
bool is_stop_word(std::string_view upper_word);

struct Signature {
    unsigned char first = 0;   // the word's first character, upper-cased when it is a letter
    unsigned char byte = 0;    // the length and letter-sum nibbles
};

// The search side's signature of a word: every character counts, letters upper-cased, so a word
// made only of letters gets the signature the index writer gives it.
Signature search_word_signature(std::string_view word);

}  // namespace mirdan::index
