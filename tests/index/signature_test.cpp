// Character classes, the stop-word list and the signature: the rule and the search side's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "index/character_class.hpp"
#include "index/signature.hpp"

namespace mirdan::index {
namespace {

TEST(CharacterClass, OnlyAsciiLettersAreLetters) {
    for (int c = 0; c < 256; ++c) {
        bool upper = c >= 'A' && c <= 'Z';
        bool lower = c >= 'a' && c <= 'z';
        auto b = static_cast<unsigned char>(c);
        EXPECT_EQ(is_letter(b), upper || lower) << c;
        EXPECT_EQ(is_upper(b), upper) << c;
        if (upper || lower) {
            EXPECT_EQ(upper_case(b), c & ~0x20) << c;
        }
    }
}

TEST(StopWords, NinetyEntriesInOrderThenAnEmptyEnd) {
    int n = 0;
    while (kStopWords[static_cast<std::size_t>(n)][0] != '\0') ++n;
    EXPECT_EQ(n, 90);
    EXPECT_STREQ(kStopWords[0], "A");
    EXPECT_STREQ(kStopWords[8], "AMONG");
    EXPECT_STREQ(kStopWords[66], "THEREFORE");
    EXPECT_STREQ(kStopWords[89], "YOUR");
    for (int i = 0; i < 90; ++i) EXPECT_TRUE(is_stop_word(kStopWords[static_cast<std::size_t>(i)]));
    EXPECT_FALSE(is_stop_word(""));
    EXPECT_FALSE(is_stop_word("the"));   // the test takes upper-case words
    EXPECT_FALSE(is_stop_word("THEY"));
    EXPECT_FALSE(is_stop_word("CAT"));
}

struct SignatureCase {
    const char* word;
    const char* upper;
    unsigned char byte;
};

const SignatureCase kSignatureCases[] = {
    {"bat", "BAT", 0x73},
    {"BAT", "BAT", 0x73},
    {"DOG", "DOG", 0xA3},
    {"sentence", "SENTENCE", 0x58},
    {"Zebra", "ZEBRA", 0x45},
    {"a", "A", 0x11},
    {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", 0x90},     // 16 letters: length nibble 0
    {"abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ", 0x91},   // 17: nibble 1, sum nibble OR 1
    {"internationalization", "INTERNATIONALIZATION", 0x74},
    {"abcdefghijklmnopqrstuvwxyzabcdefghij", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", 0x64},   // 36: 0x24 | 6 << 4
    {"THE", "THE", 0x13},
    {"DON", "DON", 0x13},
    {"don't", "DON'T", 0xC5},   // the apostrophe counts in length and sum
    {"", "", 0x00},
};

TEST(SearchWordSignature, WorkedValuesAndUpperCasingInPlace) {
    for (const SignatureCase& c : kSignatureCases) {
        Signature signature = search_word_signature(c.word);
        EXPECT_EQ(signature.byte, c.byte) << c.word;
        EXPECT_EQ(signature.first, static_cast<unsigned char>(c.upper[0])) << c.word;
        char word[64];   // room for the longest word of the table
        std::strcpy(word, c.word);
        upper_case_letters(word);
        EXPECT_STREQ(word, c.upper);
        // Once more on the upper-cased entry: the same signature, the entry unchanged.
        EXPECT_EQ(search_word_signature(word).byte, c.byte) << c.word;
        upper_case_letters(word);
        EXPECT_STREQ(word, c.upper);
    }
}

// The rule itself on the worked values: L letters whose upper-cased codes sum to S give
// (L OR (S AND 15) << 4) AND 0xFF, the length's bits above bit 3 OR-ed into the sum nibble.
TEST(SignatureByte, WorkedValuesOfTheRule) {
    struct Case { const char* word; unsigned count; unsigned sum; unsigned char byte; };
    const Case cases[] = {
        {"BAT", 3, 215, 0x73},                    // 215 AND 15 = 7
        {"DOG", 3, 218, 0xA3},
        {"SENTENCE", 8, 597, 0x58},
        {"ZEBRA", 5, 372, 0x45},
        {"A", 1, 65, 0x11},
        {"ABCDEFGHIJKLMNOP", 16, 1160, 0x90},     // length nibble 0
        {"ABCDEFGHIJKLMNOPQ", 17, 1241, 0x91},    // length nibble 1, OR-ed into the sum's 9
        {"INTERNATIONALIZATION", 20, 1526, 0x74},  // length nibble 4, sum nibble 6 OR 1
        {"THE", 3, 225, 0x13},
        {"DON", 3, 225, 0x13},                    // another word, the same byte
        {"T", 1, 84, 0x41},
    };
    for (const Case& c : cases) EXPECT_EQ(signature_byte(c.count, c.sum), c.byte) << c.word;
}

}  // namespace
}  // namespace mirdan::index
