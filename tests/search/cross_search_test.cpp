// The C command driven whole: naming the cross file, the cross index, the passes over the
// listed files, the chain after a word search and the exits.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/program_exit.hpp"
#include "index/signature_map.hpp"
#include "search/cross_search.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"

namespace mirdan::search {

using base::ProgramExit;

namespace {

using testing::ScriptedConsole;
using testing::bytes;
using testing::exists;
using testing::read_file;
using testing::write_file;

const std::string kAsk = "\nenter crossfile name\n";

// Runs the search on the state_ and associations_ of the fixture, which a test fills beforehand
// and inspects afterwards.
class CrossSearch : public SearchTest {
protected:
    // Turns a program exit into its status, so that a test can compare it; a search that returns
    // normally gives 0.
    int run(ScriptedConsole& console) {
        try {
            cross_search(console, state_, associations_);
        } catch (const ProgramExit& e) {
            return e.status();
        }
        return 0;
    }
};

// DOG and RAN are each looked up in A.TXT and then in B.TXT, with one star for each signature in
// each file. Known positions are kept by number alone, without the file, so a position met in one
// file counts as known in the next.
TEST_F(CrossSearch, CrossFileWordsInEveryListedFile) {
    write_file("A.TXT", kTextA);
    write_file("B.TXT", "We ran. A dog sat.");   // sentences at 0 and 7
    write_file("X.TXT", "A dog ran.");           // cross signatures DOG, RAN
    write_file("LOOK.AT", "kept\r\n");
    write_file("LOOK.LAS", "las\r\n");
    add_file("A.TXT");
    add_file("B.TXT");
    ScriptedConsole earlier;
    // Makes position 0 the first known one. The sentence "We ran." at 0 in B.TXT holds RAN but is
    // therefore reported as known(1) and not shown.
    state_.known.check(earlier, 0);                        // kept from an earlier search
    index::set_signature_bit(state_.signature_map, 'Z', 0x55);   // so is the map

    // The name needs its line end, while y and s answer the two prompts as single keys.
    ScriptedConsole console("X.TXT\nys");
    EXPECT_EQ(run(console), 0);

    // Position 0 is known(1), 0xc becomes known(2) when it is shown, and the end of the first pass
    // becomes known(3). Each later pass thus closes with known(3) instead of the end text.
    EXPECT_BYTES(kAsk +
                     "*" + kCrossScan + shown("A.TXT", 0xc, " A dog ran.") + kPrompt + "y" +
                     kCrossScan + kEndShown +
                     "*" + kCrossScan + "known(2)" + kCrossScan + "known(3)" +
                     "*" + kCrossScan + shown("B.TXT", 7, " A dog sat.") + kPrompt + "s" +
                     kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(1)" + kCrossScan + "known(3)",
                 console.output());
    // LOOK.AT is added to, not replaced, and LOOK.LAS stays as it was. The sentence answered with
    // s gets a record in the note file, but its text does not go to LOOK.AT.
    EXPECT_BYTES("kept\r\n A dog ran.\r\n\r\n\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES("las\r\n", read_file("LOOK.LAS"));
    EXPECT_BYTES(" A.TXT c a3 \r\n B.TXT 7 a3 \r\n", read_file("$AVE-1T.---"));
    // A zero byte starts a marker with a four-byte position, low byte first; other records are a
    // letter and a signature byte. Here the markers are 0, the text's end at 10, and ffffffff to
    // close the index.
    EXPECT_BYTES(bytes("00 00000000 44a3 5213 00 0a000000 00 ffffffff"), read_file("X.HSH"));
    EXPECT_TRUE(exists("B.HSH"));
    // The results hold DOG, RAN and SAT from the sentences found, and the bit set for Z before the
    // search, in order of their letters.
    EXPECT_BYTES(bytes("44a3 5213 5383 5a55 00 ffffffff"), read_file("$T-E-M-P.HSH"));
    EXPECT_STREQ(state_.names.cross_file.c_str(), "X.TXT");
    EXPECT_STREQ(state_.names.cross_index.c_str(), "X.HSH");
}

// Blanks before the name and text after it are ignored, and a name that cannot be opened is asked
// for again. An empty answer leaves without searching; the name kept then is a single blank if it
// came first, otherwise the one last refused.
TEST_F(CrossSearch, NamingTheCrossFile) {
    struct NameCase {
        const char* name;
        std::string input;
        std::string console;
        std::string cross_file;
        bool searched;   // LOOK.AT, the note file and the results index were written
    };
    const std::string again = " ... please re-enter";
    const NameCase cases[] = {
        {"empty answer", "\n", kAsk, " ", false},
        {"unknown then good", "nosuch.txt\n  X.TXT  more\n",
         kAsk + "unable to validate filename nosuch.txt" + again, "X.TXT", true},
        {"unknown then empty", "nosuch.txt\n\n", kAsk + "unable to validate filename nosuch.txt" + again,
         "nosuch.txt", false},
        {"blanks then empty", "   \n\n", kAsk + "unable to validate filename " + again, "", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the case before would satisfy the checks on existence below, so they go
        // first.
        for (const char* name : {"LOOK.AT", "$AVE-1T.---", "$T-E-M-P.HSH", "X.HSH"}) {
            std::filesystem::remove(name);
        }
        write_file("X.TXT", "A dog ran.");
        state_ = SearchState{};

        ScriptedConsole console(c.input);
        EXPECT_EQ(run(console), 0);

        EXPECT_BYTES(c.console, console.output());
        EXPECT_EQ(console.unread(), 0u);
        EXPECT_STREQ(state_.names.cross_file.c_str(), c.cross_file.c_str());
        EXPECT_EQ(exists("LOOK.AT"), c.searched);
        EXPECT_EQ(exists("$AVE-1T.---"), c.searched);
        EXPECT_EQ(exists("X.HSH"), c.searched);
        // No files are listed here, so a search that runs finds nothing and its results index is
        // the end marker alone.
        if (c.searched) {
            EXPECT_BYTES(bytes("00 ffffffff"), read_file("$T-E-M-P.HSH"));
        }
    }
}

// The cross index has markers for the sentences at 0 and 9 and for the end at 0x11, but no
// signatures between them. No star is printed and no pass is made, yet LOOK.AT and the results
// index are still written.
TEST_F(CrossSearch, CrossFileOfStopWordsSearchesNothing) {
    write_file("A.TXT", kTextA);
    write_file("X.TXT", "It is so. To the.");
    add_file("A.TXT");

    ScriptedConsole console("X.TXT\n");
    EXPECT_EQ(run(console), 0);

    EXPECT_BYTES(kAsk, console.output());
    EXPECT_BYTES(bytes("00 00000000 00 09000000 00 11000000 00 ffffffff"), read_file("X.HSH"));
    EXPECT_BYTES("", read_file("LOOK.AT"));
    EXPECT_BYTES(bytes("00 ffffffff"), read_file("$T-E-M-P.HSH"));
}

// The abort leaves both loops, so RAN is not looked up and B.TXT gets no index. The closing steps
// still run: the sentence on the screen is in LOOK.AT, and its DOG and RAN are in the results
// index.
TEST_F(CrossSearch, AbortStopsTheCrossSearch) {
    write_file("A.TXT", kTextA);
    write_file("B.TXT", "A dog sat.");
    write_file("X.TXT", "A dog ran.");
    add_file("A.TXT");
    add_file("B.TXT");
    state_.use_results = false;

    ScriptedConsole console("X.TXT\na");
    EXPECT_EQ(run(console), 0);

    EXPECT_BYTES(kAsk + "*" + kCrossScan + shown("A.TXT", 0xc, " A dog ran.") + kPrompt + "a",
                 console.output());
    EXPECT_BYTES(" A dog ran.\r\n", read_file("LOOK.AT"));
    EXPECT_FALSE(exists("B.HSH"));
    EXPECT_BYTES(bytes("44a3 5213 00 ffffffff"), read_file("$T-E-M-P.HSH"));
}

// The word search leaves 0, 0x17 and the end as known positions 1, 2 and 3. The cross search goes
// on with that list and takes its signatures from the results index, so it asks for no file name.
TEST_F(CrossSearch, UseResultsAfterAWordSearch) {
    write_file("A.TXT", kTextA);
    write_file("B.TXT", "Fish. My fish swam.");   // sentences at 0 and 5
    add_word("cat");
    add_file("A.TXT");
    automatic();
    ScriptedConsole console;
    word_search(console, state_, associations_);   // shows 0 and 0x17; results CAT SAT ATE FISH
    const std::string after_word_search = read_file("LOOK.AT");
    console.take_output();

    // B.TXT joins only now, so the word search has not seen it. Its "Fish." at 0 is still passed
    // over, because 0 is known from A.TXT; only the sentence at 5 is new.
    add_file("B.TXT");
    state_.names.cross_index.assign(kResultsIndexName);
    state_.use_results = true;
    EXPECT_EQ(run(console), 0);

    // Cross signatures in results order: ATE, CAT, FISH, SAT.
    EXPECT_BYTES("*" + kCrossScan + "known(2)" + kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(1)" + kCrossScan + "known(2)" + kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(2)" + kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(1)" + kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(1)" + kCrossScan +
                     shown("B.TXT", 5, " My fish swam.") + kCrossScan + "known(3)" +
                     "*" + kCrossScan + "known(3)",
                 console.output());
    // Both files go on from the word search: LOOK.AT gains one sentence and the note file one
    // record after the two for CAT.
    EXPECT_BYTES(after_word_search + " My fish swam.\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES(" A.TXT 0 83 \r\n A.TXT 17 83 \r\n B.TXT 5 a4 \r\n", read_file("$AVE-1T.---"));
    // The switch to use the results holds for one search only, and the cross file name goes back
    // to a single blank.
    EXPECT_FALSE(state_.use_results);
    EXPECT_STREQ(state_.names.cross_file.c_str(), " ");
}

// A record cut short ends the list just as the end marker does, without a message or an exit. In
// the first case the fruitless pass makes the end known(1), which is why the pass for CAT closes
// with that.
TEST_F(CrossSearch, DamagedResultsIndexEndsItsRecordsQuietly) {
    struct DamagedCase { const char* name; std::string index; std::string console; };
    const DamagedCase cases[] = {
        // A pair with no row is searched and finds nothing; a cut pair ends the records.
        {"no row, marker, cut pair", bytes("7f83 4383 00 0c000000 44"),
         "*" + kCrossScan + kEndShown + "*" + kCrossScan + shown("A.TXT", 0, "The cat sat.") +
             kCrossScan + shown("A.TXT", 0x17, " The cat ate fish.") + kCrossScan + "known(1)"},
        {"cut marker", bytes("5213 00 0c00"),
         "*" + kCrossScan + shown("A.TXT", 0xc, " A dog ran.") + kCrossScan + kEndShown},
        {"end marker ends the records", bytes("00 ffffffff 4383"), ""},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("A.TXT", kTextA);
        // A finished search writes this index anew, so each case has to put its own bytes back.
        write_file("$T-E-M-P.HSH", c.index);
        state_ = SearchState{};
        add_file("A.TXT");
        automatic();
        state_.names.cross_index.assign(kResultsIndexName);
        state_.use_results = true;

        ScriptedConsole console;
        EXPECT_EQ(run(console), 0);
        EXPECT_BYTES(c.console, console.output());
    }
}

// The cases follow the order in which files are opened, and the console text shows how far each
// run came. With the results in use, a missing index ends the program before anything is asked.
TEST_F(CrossSearch, FilesThatCannotBeOpenedEndTheProgram) {
    const ExitCase cases[] = {
        {"missing results index", nullptr, true, -3, ""},
        {"LOOK.AT", "LOOK.AT", false, 6, kAsk + "unable to open save file\n"},
        {"note file", "$AVE-1T.---", false, 7, kAsk + "unable to open note file\n"},
        {"cross index cannot be created", "X.HSH", false, -2, kAsk + "unable to open X.HSH"},
        {"missing listed file", nullptr, false, -8, kAsk + "unable to open NOPE.TXT"},
        {"listed index cannot be created", "NOPE.HSH", false, -2, kAsk + "unable to open NOPE.HSH"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"LOOK.AT", "$AVE-1T.---", "X.HSH", "NOPE.HSH", "NOPE.TXT"}) {
            // remove_all also clears the directories that earlier cases made under these names.
            std::filesystem::remove_all(name);
        }
        write_file("X.TXT", "A dog ran.");
        // A directory under the file's name makes the open fail, even for writing.
        if (c.directory) std::filesystem::create_directory(c.directory);
        // The listed text is opened before its index, so it has to exist for the run to reach the
        // index.
        if (std::string_view(c.name) == "listed index cannot be created") {
            write_file("NOPE.TXT", "A dog ran.");
        }
        state_ = SearchState{};
        add_file("NOPE.TXT");
        if (c.use_results) {
            state_.names.cross_index.assign(kResultsIndexName);
            state_.use_results = true;
        }

        ScriptedConsole console("X.TXT\n");
        EXPECT_EQ(run(console), c.status);
        EXPECT_BYTES(c.console, console.output());
        // The results index is written in the closing steps, which an exit on the way never
        // reaches.
        EXPECT_FALSE(exists("$T-E-M-P.HSH"));
    }
}

}  // namespace
}  // namespace mirdan::search
