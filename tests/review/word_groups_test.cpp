// The word group count: classification by the nine tables, colour marks and the printed table.
#include <gtest/gtest.h>

#include <string>

#include "review/word_groups.hpp"
#include "review_fixtures.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::review {
namespace {

using namespace fixtures;
using mirdan::testing::ScriptedConsole;

// Runs a sentence through the real display to fill buffer_, then through the word group count. The
// buffer is a member so that a test can print the table of the sentence it has just tabulated.
class WordGroupsTest : public mirdan::testing::TempDirTest {
protected:
    WordGroups tabulate(const std::string& sentence) {
        ScriptedConsole console;
        display_text(console, sentence, 0, buffer_);
        return tabulate_word_groups(buffer_);
    }
    std::string table(const std::string& sentence) {
        ScriptedConsole console;
        display_text(console, sentence, 0, buffer_);
        // Drops the sentence shown on the screen, so that only the table is returned.
        console.take_output();
        word_group_count(console, buffer_);
        return console.take_output();
    }
    ReviewBuffer buffer_;
};

// The connectives IS, BUT, BECAUSE and IS put green, yellow, blue and magenta into all eight
// lists, whether or not the word itself belongs there. A word's colour thus names the last
// connective before it: WORK follows BECAUSE and is blue.
TEST_F(WordGroupsTest, ExampleSentenceTableByteForByte) {
    EXPECT_BYTES(kExampleTable, table(kExample));
    // Nothing survives a tabulation: the same sentence gives the same table again.
    EXPECT_BYTES(kExampleTable, table(kExample));
}

// Digits and dashes form no words. With no connective there is no colour mark either, yet all
// eight groups still print with a count of zero.
TEST_F(WordGroupsTest, SentenceWithoutWordsPrintsEmptyListsAndZeroCounts) {
    std::string expected = "\n\nWORD GROUP COUNT\n\n" + group("", "IS type ..........000") +
                           group("", "BECAUSE type .....000") + group("", "AND type .........000") +
                           group("", "BUT type .........000") + group("", "PRONOUNS .........000") +
                           group("", "PREPOSITIONS......000") + group("", "QUANTIFIERS.......000") +
                           group("", "SPECIFICS.........000");
    EXPECT_BYTES(expected, table("12, 34 -- 56."));
}

// One sentence with the raw list text and the count expected for each group, both in the order the
// table prints them.
struct GroupCase {
    const char* sentence;
    std::array<const char*, kGroupCount> lists;   // IS .. SPECIFICS, with \x1b[3Nm escapes
    std::array<int, kGroupCount> counts;
};

// FOR, SO and ONLY belong to two groups and count in both, but put just one mark into each list.
// A, AN and THE count nowhere, a repeated word counts each time, and words found in no other
// group, such as HE and HER, go to SPECIFICS.
const GroupCase kGroupCases[] = {
    {"for.", {"\x1b[32m", "\x1b[32mFOR, ", "\x1b[32m", "\x1b[32m", "\x1b[32m",
              "\x1b[32mFOR, ", "\x1b[32m", "\x1b[32m"},
     {0, 1, 0, 0, 0, 1, 0, 0}},
    {"So.", {"\x1b[32m", "\x1b[32mSO, ", "\x1b[32m", "\x1b[32m", "\x1b[32m", "\x1b[32m",
             "\x1b[32mSO, ", "\x1b[32m"},
     {0, 1, 0, 0, 0, 0, 1, 0}},
    {"ONLY.", {"\x1b[32m", "\x1b[32m", "\x1b[32m", "\x1b[32mONLY, ", "\x1b[32m", "\x1b[32m",
               "\x1b[32mONLY, ", "\x1b[32m"},
     {0, 0, 0, 1, 0, 0, 1, 0}},
    {"It's x-ray.", {"", "", "", "", "IT, ", "", "", "S, X, RAY, "}, {0, 0, 0, 0, 1, 0, 0, 3}},
    {"A an THE the.", {"", "", "", "", "", "", "", ""}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"He seemed, her works.", {"", "", "", "", "", "", "", "HE, SEEMED, HER, WORKS, "},
     {0, 0, 0, 0, 0, 0, 0, 4}},
    {"we we few.", {"", "", "", "", "WE, WE, ", "", "FEW, ", ""}, {0, 0, 0, 0, 2, 0, 1, 0}},
};

TEST_F(WordGroupsTest, WordsCountOnceInEveryTableThatHoldsThem) {
    for (const GroupCase& c : kGroupCases) {
        SCOPED_TRACE(c.sentence);
        WordGroups groups = tabulate(c.sentence);
        for (std::size_t g = 0; g < kGroupCount; ++g) {
            EXPECT_BYTES(c.lists[g], groups.lists[g].text.view());
            EXPECT_EQ(groups.counts[g], c.counts[g]) << "group " << g;
        }
    }
}

// The first connective is green and the sixth red, so the seventh starts over with green. The
// other lists get the same seven marks without a word.
TEST_F(WordGroupsTest, SevenConnectivesCycleTheColours) {
    WordGroups groups = tabulate("Am are be been is seem seems.");
    const std::string cycle = G + Y + B + M + C + R + G;
    EXPECT_BYTES(G + "AM, " + Y + "ARE, " + B + "BE, " + M + "BEEN, " + C + "IS, " + R + "SEEM, " +
                     G + "SEEMS, ",
                 groups.lists[0].text.view());
    for (std::size_t g = 1; g < kGroupCount; ++g) EXPECT_BYTES(cycle, groups.lists[g].text.view());
    EXPECT_EQ(groups.counts[0], 7);
}

TEST_F(WordGroupsTest, ListsStopGrowingAtTheirCapacityWhileCountsStayExact) {
    // 55 content words of 8 letters: ten bytes each in the list, room for 29 of them.
    std::string sentence;
    // 55 words of nine characters make 495, which stays under the display's limit of 500, so all
    // of them reach the table.
    for (int k = 0; k < 55; ++k) sentence += "abcdefgh ";
    WordGroups words = tabulate(sentence + ".");
    std::string expected;
    for (int k = 0; k < 29; ++k) expected += "ABCDEFGH, ";
    EXPECT_BYTES(expected, words.lists[7].text.view());
    EXPECT_EQ(words.counts[7], 55);

    // 166 connectives: every list fills with whole escapes (and words), never a part of one.
    std::string many;
    // 166 times three characters and the full stop make 499, again just under the display's limit.
    for (int k = 0; k < 166; ++k) many += "is ";
    WordGroups groups = tabulate(many + ".");
    // Red stands first because the connectives are numbered from 1 and take colour k % 6: number 1
    // is green, number 6 red.
    const std::string colours[6] = {R, G, Y, B, M, C};
    std::string is_list, escapes;
    // A mark takes 5 bytes and "IS, " 4 more. 33 pairs fill 297 bytes and 59 bare marks 295; one
    // more of either would need 302 or 300, so these lists fit a capacity of 297 to 299 bytes.
    for (int k = 1; k <= 59; ++k) {
        if (k <= 33) is_list += colours[k % 6] + "IS, ";
        escapes += colours[k % 6];
    }
    EXPECT_BYTES(is_list, groups.lists[0].text.view());
    EXPECT_BYTES(escapes, groups.lists[4].text.view());
    EXPECT_EQ(groups.counts[0], 166);

    // buffer_ still holds the 166 connectives, so the printed count must be 166 although the list
    // shows only 33 of them.
    ScriptedConsole console;
    word_group_count(console, buffer_);
    EXPECT_NE(console.output().find("IS type ..........166  \n"), std::string::npos);
}

}  // namespace
}  // namespace mirdan::review
