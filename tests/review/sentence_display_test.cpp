// The sentence display (screen, review buffer, word table) and the surrounding-text view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/sentence_display.hpp"
#include "review_fixtures.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::review {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using fixtures::display_text;
using mirdan::testing::ScriptedConsole;
using mirdan::testing::write_file;

// Walks the table from entry 1 to the first entry of length 0, so the display has to write that
// closing entry for the walk to end. It also checks that a NUL follows each word in the text.
std::vector<std::string> words_of(const ReviewBuffer& buffer) {
    std::vector<std::string> words;
    for (std::size_t k = 1; buffer.word_length[k] != 0; ++k) {
        std::string word(buffer.word(k));
        EXPECT_EQ(buffer.text[buffer.word_start[k] + buffer.word_length[k]], '\0') << word;
        words.push_back(word);
    }
    return words;
}

// One text shown from the byte offset position: shown is the exact screen output, words the table
// from entry 1 on, in capitals.
struct DisplayCase {
    const char* name;
    std::string text;
    std::int32_t position;
    std::string shown;
    std::vector<std::string> words;
};

// The space after the 64 x's is column 65, too early for a break. The one after y is column 67, so
// the line breaks there and the count restarts; the 70 z's put their space at column 71, which
// breaks again before w.
const std::string kLong = std::string(64, 'x') + " y " + std::string(70, 'z') + " w. v.";

const DisplayCase kDisplayCases[] = {
    {"stops after the first full stop", "It is late, but we stay. More.", 0,
     "It is late, but we stay.", {"IT", "IS", "LATE", "BUT", "WE", "STAY"}},
    {"starts at the position", "Alpha beta. Gamma delta.\r\n", 11, " Gamma delta.",
     {"GAMMA", "DELTA"}},
    {"a decimal point ends it", "Pi is 3.14 or so.", 0, "Pi is 3.", {"PI", "IS"}},
    {"question marks run on", "Why? Because! Done. Not.", 0, "Why? Because! Done.",
     {"WHY", "BECAUSE", "DONE"}},
    {"line ends are shown and split words", "one\r\ntwo.", 0, "one\ntwo.", {"ONE", "TWO"}},
    {"apostrophes, hyphens, digits and high bytes split words", "It's x-ray 4b\xe9z.", 0,
     "It's x-ray 4b\xe9z.", {"IT", "S", "X", "RAY", "B", "Z"}},
    {"the end of the text ends it and closes the open word", "no stop here", 0, "no stop here",
     {"NO", "STOP", "HERE"}},
    {"a position past the end shows nothing", "Short.", 40, "", {}},
    {"a break after the first space from column 66, counted again after it", kLong, 0,
     std::string(64, 'x') + " y \n" + std::string(70, 'z') + " \nw.",
     {std::string(64, 'X'), "Y", std::string(70, 'Z'), "W"}},
};

using SentenceDisplayTest = mirdan::testing::TempDirTest;

TEST_F(SentenceDisplayTest, ShowsTheSentenceAndFillsTheWordTable) {
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(c.name);
        ScriptedConsole console;
        ReviewBuffer buffer;
        int n = display_text(console, c.text, c.position, buffer);
        EXPECT_BYTES(c.shown, console.output());
        EXPECT_EQ(words_of(buffer), c.words);
        EXPECT_EQ(n, static_cast<int>(c.words.size()));
    }
}

// The apostrophe, the space and the full stop each leave one NUL, so the words start at 0, 3 and
// 5. The expected string needs its explicit length, as a plain literal would end at the first NUL.
TEST_F(SentenceDisplayTest, BufferHoldsUpperCaseWordsEachClosedByNul) {
    ScriptedConsole console;
    ReviewBuffer buffer;
    display_text(console, "It's ok. Rest.", 0, buffer);
    EXPECT_BYTES(std::string("IT\0S\0OK\0", 8), std::string_view(buffer.text.data(), 8));
    EXPECT_EQ(buffer.word_start[1], 0);
    EXPECT_EQ(buffer.word_start[2], 3);
    EXPECT_EQ(buffer.word_start[3], 5);
    EXPECT_EQ(buffer.word_length[4], 0);
}

// The limit counts characters, not words, and a word cut by it still gets its length and its NUL.
TEST_F(SentenceDisplayTest, StopsAtFiveHundredCharactersAndClosesTheOpenWord) {
    ScriptedConsole console;
    ReviewBuffer buffer;
    EXPECT_EQ(display_text(console, std::string(600, 'a') + ".", 0, buffer), 1);
    EXPECT_EQ(console.take_output(), std::string(500, 'a'));
    EXPECT_EQ(buffer.word_length[1], 500);
    EXPECT_EQ(buffer.word_length[2], 0);
    // The closing NUL comes after the 500 characters, so the text needs room for 501 bytes.
    EXPECT_EQ(buffer.text[500], '\0');

    // The 260 pairs make 520 characters, of which the first 500 hold 250 words. The table then
    // needs entry 251 for the zero that ends it.
    std::string pairs;
    for (int k = 0; k < 260; ++k) pairs += "a ";
    EXPECT_EQ(display_text(console, pairs, 0, buffer), 250);
    EXPECT_EQ(buffer.word_length[250], 1);
    EXPECT_EQ(buffer.word_length[251], 0);

    // A shorter sentence after a longer one ends the table after its own words.
    EXPECT_EQ(display_text(console, "one two.", 0, buffer), 2);
    // Entry 3 held a word from the call before, so this zero has to be written anew.
    EXPECT_EQ(buffer.word_length[3], 0);
}

// 400 lines of nine letters: 11 bytes each on disk, 10 characters as read.
std::string numbered_lines(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += std::string(9, static_cast<char>('a' + k % 26)) + "\r\n";
    return text;
}

// The same text as a text-mode read delivers it from byte offset start.
std::string as_read_from(const std::string& disk, std::size_t start) {
    std::string out;
    for (std::size_t k = start; k < disk.size(); ++k) {
        // A carriage return is dropped only right before a line feed, and a start on the line feed
        // itself keeps it.
        if (disk[k] == '\r' && k + 1 < disk.size() && disk[k + 1] == '\n') continue;
        out += disk[k];
    }
    return out;
}

TEST_F(SentenceDisplayTest, SurroundingTextIsFifteenHundredCharactersFromSevenFiftyBytesBefore) {
    const std::string disk = numbered_lines(400);
    write_file("TEXT.TXT", disk);
    // The window starts 750 bytes before the position but never before the file: 1100 gives 350,
    // while 100 and 0 both give 0. From 4300 it starts at 3550 of 4400 bytes, and the 850 bytes
    // left read as only 772 characters.
    struct WindowCase {
        std::int32_t position;
        std::string shown;
    } cases[] = {
        {1100, as_read_from(disk, 350).substr(0, 1500)},
        {100, as_read_from(disk, 0).substr(0, 1500)},
        {0, as_read_from(disk, 0).substr(0, 1500)},
        {4300, as_read_from(disk, 3550)},   // near the end: fewer characters
    };
    File text;
    ASSERT_TRUE(text.open("TEXT.TXT", FileMode::read, FileKind::text));
    // One open file serves all cases, so each view has to find its own start, wherever the last
    // one stopped reading.
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.position);
        ScriptedConsole console;
        view_surrounding_text(console, text, c.position);
        EXPECT_BYTES(c.shown, console.output());
    }
}

}  // namespace
}  // namespace mirdan::review
