// Character classes, the stop-word list, both signature computations and the index name rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "index/character_class.hpp"
#include "index/index_name.hpp"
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
    unsigned char sig;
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
    {"THE", "THE", 0x13},
    {"DON", "DON", 0x13},
    {"don't", "DON'T", 0xC5},   // the apostrophe counts in length and sum
    {"", "", 0x00},
};

TEST(SearchWordSignature, WorkedValuesAndUpperCasingInPlace) {
    for (const SignatureCase& c : kSignatureCases) {
        Signature signature = search_word_signature(c.word);
        EXPECT_EQ(signature.byte, c.sig) << c.word;
        EXPECT_EQ(signature.first, static_cast<unsigned char>(c.upper[0])) << c.word;
        char word[32];
        std::strcpy(word, c.word);
        upper_case_letters(word);
        EXPECT_STREQ(word, c.upper);
        // Once more on the upper-cased entry: the same signature, the entry unchanged.
        EXPECT_EQ(search_word_signature(word).byte, c.sig) << c.word;
        upper_case_letters(word);
        EXPECT_STREQ(word, c.upper);
    }
}

TEST(SearchWordSignature, AgreesWithTheWriterRuleForLetterWords) {
    unsigned sum = 0;
    for (char c : std::string("INTERNATIONALIZATION")) sum += static_cast<unsigned char>(c);
    EXPECT_EQ(search_word_signature("Internationalization").byte, signature_byte(20, sum));
}

TEST(IndexName, StemOfAtMostTenCharactersOfTheLastPartThenHsh) {
    struct Case { const char* text; const char* index; };
    const Case cases[] = {
        {"REPORT.TXT", "REPORT.HSH"},
        {"NOTES", "NOTES.HSH"},
        {"LOOK.AT", "LOOK.HSH"},
        {"LONGFILENAME", "LONGFILENA.HSH"},
        {"verylongname.txt", "verylongna.HSH"},
        {"ABCDEFGHIJ.K", "ABCDEFGHIJ.HSH"},
        {"a.b.c", "a.HSH"},
        {".txt", ".HSH"},
        {"", ".HSH"},
        // A name with a directory part: the rule on its last part, the index beside the text.
        {"texts/BEES.TXT", "texts/BEES.HSH"},
        {"./A.TXT", "./A.HSH"},
        {"../t/notes.v1.txt", "../t/notes.HSH"},
        {"no-such-dir/pets.txt", "no-such-dir/pets.HSH"},
        {"a.b/c", "a.b/c.HSH"},
        {"dir/verylongname.txt", "dir/verylongna.HSH"},
        {"/dev/zero", "/dev/zero.HSH"},
        {"t/A.TXT", "t/A.HSH"},   // as the whole-name rule gave it
        {"dir/", "dir/.HSH"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu/w",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu/w.HSH"},   // 49 characters give 53
    };
    for (const Case& c : cases) EXPECT_STREQ(index_name(c.text).c_str(), c.index) << c.text;
}

}  // namespace
}  // namespace mirdan::index
