// The associations menu and the loader: labels, association map bits, indexes built beside the
// files and kept, the failure paths, and the effect on the results index.
#include "associations/associations.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "associations/association_loader.hpp"
#include "files/file.hpp"
#include "index/results_index.hpp"
#include "index/signature_map.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::associations {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using index::SignatureMap;
using testing::bytes;
using testing::exists;
using testing::read_file;
using testing::ScriptedConsole;
using testing::write_file;

constexpr const char* kMenu =
    "\x1b[2J"
    "  +-ACCUMULATE associative elements from file\n"
    "  =-REPLACE associative elements from file\n"
    "  a-ALLOW any and all associations\n"
    "  r-RETURN to MIRDAN\n";
constexpr const char* kPrompt = "enter filename for addition of associative elements\n";
constexpr const char* kUnderstood = "ASSOCIATIONS understood\n";
constexpr const char* kNotUnderstood = "ASSOCIATIONS not understood; please check files\n";

SignatureMap all_allowed() {
    SignatureMap map;
    index::fill_map_words(map.data(), map.size(), 0xFFFF);
    return map;
}

SignatureMap map_of(std::initializer_list<std::pair<unsigned char, unsigned char>> pairs) {
    SignatureMap map{};
    for (auto [first, byte] : pairs) index::set_signature_bit(map, first, byte);
    return map;
}

class AssociationsTest : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The second byte of each pair can be worked out from the word: the last hex digit of the
        // sum of its capitals' codes, then its length. CAT is 43 + 41 + 54 = D8 with 3 letters,
        // hence 83; DOG is 44 + 4F + 47 = DA, hence A3.
        write_file("pets.txt", "The cat sat.\r\n");   // CAT 43 83, SAT 53 83
        write_file("walk.txt", "A dog ran.\r\n");     // DOG 44 A3, RAN 52 13
    }
    // A new fixture object is made for each test, so this starts out as **ANY** with every bit
    // set, whatever an earlier test did.
    AssociationState state;
};

struct LabelCase {
    const char* what;
    // One stream for keys and lines: a menu key is taken as a single byte, and after + or = a file
    // name follows, up to the line feed.
    std::string input;
    std::string label;
    SignatureMap map;
    std::string output;
};

TEST_F(AssociationsTest, LabelAndMapAfterMenuChoices) {
    // The second row types a blank before the name and a word after it, and its label shows that
    // only the name between them is taken. In the fourth row x and @ are unknown keys that only
    // draw the menu again.
    const LabelCase cases[] = {
        {"accumulate on **ANY**", "+pets.txt\nr", "**ANY**+pets.txt", all_allowed(),
         std::string(kMenu) + "+" + kPrompt + kUnderstood + kMenu + "r"},
        {"replace then accumulate", "=pets.txt\n+ walk.txt rest\nR", "+pets.txt+walk.txt",
         map_of({{0x43, 0x83}, {0x53, 0x83}, {0x44, 0xA3}, {0x52, 0x13}}),
         std::string(kMenu) + "=" + kPrompt + kUnderstood + kMenu + "+" + kPrompt + kUnderstood + kMenu + "R"},
        {"allow after replace", "=pets.txt\nar", "**ANY**", all_allowed(),
         std::string(kMenu) + "=" + kPrompt + kUnderstood + kMenu + "a" + kMenu + "r"},
        {"allow in capitals, other keys redraw", "=walk.txt\nxA@r", "**ANY**", all_allowed(),
         std::string(kMenu) + "=" + kPrompt + kUnderstood + kMenu + "x" + kMenu + "A" + kMenu + "@" + kMenu + "r"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is new for each row but the directory is not: the index that the first row
        // builds for pets.txt is still there for the later ones.
        AssociationState fresh;
        ScriptedConsole console(c.input);
        associations_command(console, fresh);
        EXPECT_EQ(fresh.label.view(), c.label);
        EXPECT_TRUE(fresh.map == c.map);
        EXPECT_BYTES(c.output, console.output());
        EXPECT_EQ(console.unread(), 0u);
    }
    // A 00 byte opens a marker with a four-byte little-endian number: 0 at the start, then the
    // offset just past the full stop, 0c for the 12 characters of "The cat sat.", and ffffffff at
    // the end. THE and A leave no pair.
    EXPECT_BYTES(bytes("00 00000000 4383 5383 00 0c000000 00 ffffffff"), read_file("pets.HSH"));
    EXPECT_BYTES(bytes("00 00000000 44a3 5213 00 0a000000 00 ffffffff"), read_file("walk.HSH"));
}

TEST_F(AssociationsTest, StopWordsAndEmptyFilesAreUnderstoodAndAddNoBit) {
    write_file("stop.txt", "The and of it.\r\n");
    write_file("empty.txt", "");
    ScriptedConsole console("=stop.txt\n+empty.txt\nr");
    associations_command(console, state);
    EXPECT_EQ(state.label.view(), "+stop.txt+empty.txt");
    // The replace has cleared every bit and neither file gives one back, yet both names join the
    // label: understood means loaded, not that a word was found.
    EXPECT_TRUE(state.map == SignatureMap{});
    EXPECT_EQ(console.pauses(), 2);
    EXPECT_BYTES(std::string(kMenu) + "=" + kPrompt + kUnderstood + kMenu + "+" + kPrompt + kUnderstood + kMenu + "r",
                 console.output());
}

TEST_F(AssociationsTest, AnExistingIndexIsUsedUnchanged) {
    ScriptedConsole first("=pets.txt\nr");
    associations_command(first, state);
    // The new text has DOG and RAN, so a rebuilt index would set 44 A3 and 52 13. The CAT and SAT
    // bits expected below can come only from the old index.
    write_file("pets.txt", "A dog ran.\r\n");
    // As new as its text: the index is used, whatever the text now holds.
    std::filesystem::last_write_time("pets.HSH", std::filesystem::last_write_time("pets.txt"));
    ScriptedConsole second("=pets.txt\nr");
    associations_command(second, state);
    EXPECT_TRUE(state.map == map_of({{0x43, 0x83}, {0x53, 0x83}}));
    EXPECT_EQ(state.label.view(), "+pets.txt");
}

TEST_F(AssociationsTest, MissingFileLeavesMapAndLabelAndRemovesTheNewIndex) {
    // This load replaces the full map by two bits. On a full map, a bit wrongly added by the
    // failed load could not be seen.
    ScriptedConsole setup("=pets.txt\nr");
    associations_command(setup, state);
    const SignatureMap before = state.map;

    ScriptedConsole console("+missing.txt\nr");
    associations_command(console, state);
    EXPECT_BYTES(std::string(kMenu) + "+" + kPrompt + "unable to open missing.txt\n" + kNotUnderstood,
                 console.output());
    EXPECT_EQ(console.pauses(), 3);
    EXPECT_EQ(console.unread(), 1u);   // straight back to the command loop
    EXPECT_FALSE(exists("missing.HSH"));
    EXPECT_TRUE(state.map == before);
    EXPECT_EQ(state.label.view(), "+pets.txt");
}

TEST_F(AssociationsTest, FailedLoadAfterReplaceLeavesEverythingEmpty) {
    // The replace clears map and label even when its load fails, and **ANY** does not come back.
    // The input needs no r, as a failed load leaves the menu by itself.
    ScriptedConsole console("=missing.txt\n");
    associations_command(console, state);
    EXPECT_TRUE(state.map == SignatureMap{});
    EXPECT_EQ(state.label.view(), "");
}

TEST_F(AssociationsTest, IndexThatCannotBeCreated) {
    ASSERT_EQ(mkdir("pets.HSH", 0755), 0);   // neither opens nor can be created as a file
    ScriptedConsole console("+pets.txt\n");
    associations_command(console, state);
    EXPECT_BYTES(std::string(kMenu) + "+" + kPrompt + "unable to open pets.HSH\n" + kNotUnderstood,
                 console.output());
    EXPECT_EQ(console.pauses(), 3);
    EXPECT_EQ(state.label.view(), "**ANY**");
}

// An index that cannot be written for a full disk is built in memory: the associations are
// loaded from it, one line says why no index is kept, and none is left beside the text.
TEST_F(AssociationsTest, AnIndexThatCannotBeWrittenIsBuiltInMemory) {
    fault::FailingWrites failing("pets.HSH", 3);
    ScriptedConsole console("=pets.txt\nr");
    associations_command(console, state);
    EXPECT_BYTES(std::string(kMenu) + "=" + kPrompt +
                     "index of pets.txt kept in memory: No space left on device\n" + kUnderstood +
                     kMenu + "r",
                 console.output());
    EXPECT_FALSE(exists("pets.HSH"));
    EXPECT_EQ(state.label.view(), "+pets.txt");
    EXPECT_TRUE(state.map == map_of({{0x43, 0x83}, {0x53, 0x83}}));
}

TEST_F(AssociationsTest, LabelStopsGrowingAt299Characters) {
    // 295 characters leave room for 4 of the 9 in "+walk.txt", so the label is cut inside the
    // name.
    state.label.assign(std::string(295, 'L'));
    ScriptedConsole accumulate("+walk.txt\nr");
    associations_command(accumulate, state);
    EXPECT_EQ(state.label.view(), std::string(295, 'L') + "+wal");
    EXPECT_TRUE(state.map == all_allowed());
}

TEST_F(AssociationsTest, TypedNameIsCutToFortyNineCharacters) {
    // 52 characters are typed but only a file with the 49-character name exists, so the CAT bit
    // shows that the cut name is the one opened.
    const std::string name(49, 'n');
    write_file(name, "cat.");
    ScriptedConsole console("=" + name + "xyz\nr");
    associations_command(console, state);
    EXPECT_EQ(state.label.view(), "+" + name);
    EXPECT_TRUE(state.map == map_of({{0x43, 0x83}}));
}

TEST_F(AssociationsTest, ReaderSkipsMarkersIgnoresRowlessPairsAndStopsAtTheEnd) {
    struct ReaderCase {
        const char* what;
        std::string index;
        SignatureMap map;
    };
    // 43 83 placed after 21 83, or after the rows 40, 5b and 5f, shows that the reader drops such
    // a pair and goes on. 40 and 5b are the codes on either side of A to Z. In the index cut
    // short, the lone 44 has no second byte and sets nothing.
    const ReaderCase cases[] = {
        {"pairs of two sentences", bytes("00 00000000 4383 00 0c000000 44a3 00 ffffffff"),
         map_of({{0x43, 0x83}, {0x44, 0xA3}})},
        {"a pair without a row", bytes("00 00000000 2183 4383 00 ffffffff"), map_of({{0x43, 0x83}})},
        {"pairs in rows of no letter", bytes("00 00000000 4083 5b83 5f83 4383 00 ffffffff"),
         map_of({{0x43, 0x83}})},
        {"nothing after the end marker", bytes("00 00000000 4383 00 ffffffff 44a3"), map_of({{0x43, 0x83}})},
        {"an index cut short", bytes("00 00000000 4383 44"), map_of({{0x43, 0x83}})},
        {"a results index without sentence markers", bytes("4383 5213 00 ffffffff"),
         map_of({{0x43, 0x83}, {0x52, 0x13}})},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("crafted.HSH", c.index);
        File index;
        ASSERT_TRUE(index.open("crafted.HSH", FileMode::read, FileKind::binary));
        // Starts with every bit clear, so the comparison also catches a bit set for a pair that
        // should be ignored.
        SignatureMap map{};
        read_index_into_map(index, map);
        EXPECT_TRUE(map == c.map);
        // The reader closes the file it is handed, so a caller that wants to read on must open it
        // again.
        EXPECT_FALSE(index.is_open());
    }
}

// A replace by a file holding CAT lets through every collected signature of row C with CAT's
// sum nibble, whatever its length, and nothing else.
TEST_F(AssociationsTest, ReplaceNarrowsTheNextResultsIndex) {
    write_file("cat.txt", "cat.");
    const SignatureMap collected = map_of({{0x43, 0x83}, {0x43, 0x85}, {0x44, 0xA3}, {0x52, 0x13}});
    ScriptedConsole console("=cat.txt\nr");

    // Written once before the command runs, as the control: with the starting state all four pairs
    // pass, so whatever the second index lacks was taken out by the replace.
    index::write_results_index(collected, state.map, "$T-E-M-P.HSH");
    EXPECT_BYTES(bytes("4383 4385 44a3 5213 00 ffffffff"), read_file("$T-E-M-P.HSH"));

    associations_command(console, state);
    index::write_results_index(collected, state.map, "$T-E-M-P.HSH");
    // 44 A3 and 52 13 drop out because cat.txt has no word in D or R. 43 85 stays: its 8 matches
    // CAT's, and its length of 5 does not count.
    EXPECT_BYTES(bytes("4383 4385 00 ffffffff"), read_file("$T-E-M-P.HSH"));
}

}  // namespace
}  // namespace mirdan::associations
