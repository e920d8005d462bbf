// What counts as a letter, and how letters are upper-cased: ASCII A-Z and a-z only. Digits,
// the apostrophe, the hyphen, punctuation, control bytes and every byte from 0x80 up separate words.
#pragma once

#include <array>
#include <cstdint>

namespace mirdan::index {

// Bit 0: upper-case letter; bit 1: lower-case letter; 0: no class.
inline constexpr std::array<std::uint16_t, 256> kCharacterClass = [] {
    std::array<std::uint16_t, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = 1;
    for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = 2;
    return table;
}();

constexpr bool is_letter(unsigned char c) { return kCharacterClass[c] != 0; }
constexpr bool is_upper(unsigned char c) { return (kCharacterClass[c] & 1) != 0; }
// Lowers a lower-case letter by 32; only meaningful for letters.
constexpr unsigned char upper_case(unsigned char c) {
    return is_upper(c) ? c : static_cast<unsigned char>(c - 32);
}

// Upper-cases the letters of a NUL-terminated word in place; every other byte stays.
inline void upper_case_letters(char* word) {
    for (; *word != '\0'; ++word) {
        auto c = static_cast<unsigned char>(*word);
        if (is_letter(c)) *word = static_cast<char>(upper_case(c));
    }
}

}  // namespace mirdan::index
