// The G command driven whole: console stream, result text, note file, indexes and the end step.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/program_exit.hpp"
#include "index/signature_map.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"

namespace mirdan::search {

using base::ProgramExit;
using terminal::InputMode;

namespace {

using testing::ScriptedConsole;
using testing::bytes;
using testing::exists;
using testing::read_file;
using testing::write_file;

// The index expected for kTextA. A zero byte and a four-byte offset, low byte first, open a
// sentence; a two-byte pair follows for each indexed word, so CAT is 43 (its C) and 83, the number
// the note records show. Offset 0c is 12, the length of "The cat sat.". The record at 2a has no
// pairs, and ffffffff ends the file.
const std::string kIndexA = bytes(
    "00 00000000 4383 5383  00 0c000000 44a3 5213  00 17000000 4383 41a3 46a4"
    "00 2a000000  00 ffffffff");

class WordSearch : public SearchTest {};

// The unknown key x is echoed and the prompt comes again without a new scan; y keeps the first
// sentence, s skips the second. The files and state set up first are leftovers that the search
// must replace, clear or extend.
TEST_F(WordSearch, ManualSearchWithYesSkipAndAnUnknownKey) {
    write_file("A.TXT", kTextA);
    write_file("LOOK.AT", "previous\r\n");
    write_file("LOOK.LAS", "older\r\n");
    write_file("look.hsh", "stale");
    write_file("$AVE-1T.---", " OLD.TXT 5 83 \r\n");
    // The bytes expected for $T-E-M-P.HSH hold no pair for Z, so the map has to be emptied before
    // this search collects its own hits.
    index::set_signature_bit(state_.signature_map, 'Z', 0x55);   // from an earlier search
    add_word("cat");
    add_file("A.TXT");
    ScriptedConsole earlier;
    // Position 0 is known from here on, yet the search below must offer the sentence at 0 again,
    // so the known list has to start afresh too.
    state_.known.check(earlier, 0);   // shown by an earlier search

    ScriptedConsole console("xys");
    word_search(console, state_, associations_);

    EXPECT_BYTES(pass("A.TXT", "cat") + kWordScan + shown("A.TXT", 0, "The cat sat.") + kPrompt +
                     "x" + kPrompt + "y" + kWordScan + shown("A.TXT", 0x17, " The cat ate fish.") +
                     kPrompt + "s" + kWordScan + kEndShown,
                 console.output());
    // The sentence kept with y is there in full, while the skipped one leaves just a line end; the
    // last line end belongs to the end of the pass.
    EXPECT_BYTES("The cat sat.\r\n\r\n\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES("previous\r\n", read_file("LOOK.LAS"));
    // New records go after the old one, and the skipped sentence at 17 is noted as well.
    EXPECT_BYTES(" OLD.TXT 5 83 \r\n A.TXT 0 83 \r\n A.TXT 17 83 \r\n", read_file("$AVE-1T.---"));
    EXPECT_BYTES(kIndexA, read_file("A.HSH"));
    // The pairs of the two hit sentences, sorted and without repeats: 43 83 occurs in both but is
    // written once. DOG and RAN (44 a3, 52 13) are absent because their sentence was no hit.
    EXPECT_BYTES(bytes("41a3 4383 46a4 5383 00 ffffffff"), read_file("$T-E-M-P.HSH"));
    EXPECT_FALSE(exists("$TEMP$.$-$"));
    EXPECT_FALSE(exists("look.hsh"));
    EXPECT_STREQ(state_.words[0].c_str(), "CAT");
}

// Another program may cut a text short while the search waits at its prompt: the search reads
// the text as it is now, as a stream would, and never ends the program on a bus error.
TEST_F(WordSearch, ATextCutShortWhileAPromptWaitsIsReadAsItIsNow) {
    class CuttingConsole : public ScriptedConsole {
    public:
        using ScriptedConsole::ScriptedConsole;

    protected:
        // Input is first asked for at the prompt after the first sentence, so that one was read
        // whole and the later ones come from a file of length zero.
        std::size_t fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) override {
            std::filesystem::resize_file("A.TXT", 0);
            return ScriptedConsole::fill_input(buf, capacity, mode);
        }
    };
    // Long enough that the second sentence lies on a page of its own.
    const std::string first = "The cat sat" + std::string(9000, ' ') + "down.";
    const std::string second = " The cat ate fish.";
    write_file("A.TXT", first + second + " The cat ran.");   // the last two share a page
    add_word("cat");
    add_file("A.TXT");

    CuttingConsole console("yyy");
    word_search(console, state_, associations_);

    // The positions are still those from before the cut, 11 + 9000 + 5 = 9016 and 9016 + 18 =
    // 9034, but no text is left there, so just the closing period is shown.
    EXPECT_NE(console.output().find(shown("A.TXT", first.size(), ".")), std::string::npos);
    EXPECT_NE(console.output().find(shown("A.TXT", first.size() + second.size(), ".")),
              std::string::npos);
    // The first sentence cut at 500 characters, then the two read from the emptied text.
    EXPECT_TRUE(read_file("LOOK.AT").ends_with(" .\r\n.\r\n.\r\n\r\n"));
}

// A sentence counts as known by its position alone, whatever its file. Entries are numbered in the
// order 0, 17, end of a pass, c; so B.TXT, with sentences at 0 and c, gives known(1) and known(4)
// though its second sentence is new text, and each later end gives known(3).
TEST_F(WordSearch, AutomaticSearchOffersEachPositionOnce) {
    write_file("A.TXT", kTextA);
    write_file("B.TXT", "The cat sat. A cat sang.");   // sentences at 0 and 12, as in A.TXT
    add_word("cat");
    add_word("dog");
    add_file("A.TXT");
    add_file("B.TXT");
    automatic();

    ScriptedConsole console;
    word_search(console, state_, associations_);

    EXPECT_BYTES(pass("A.TXT", "cat") + kWordScan + shown("A.TXT", 0, "The cat sat.") + kWordScan +
                     shown("A.TXT", 0x17, " The cat ate fish.") + kWordScan + kEndShown +
                     pass("A.TXT", "dog") + kWordScan + shown("A.TXT", 0xc, " A dog ran.") +
                     kWordScan + "known(3)" +
                     pass("B.TXT", "CAT") + kWordScan + "known(1)" + kWordScan + "known(4)" +
                     kWordScan + "known(3)" +
                     pass("B.TXT", "DOG") + kWordScan + "known(3)",
                 console.output());
    EXPECT_BYTES("The cat sat.\r\n The cat ate fish.\r\n\r\n A dog ran.\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES(" A.TXT 0 83 \r\n A.TXT 17 83 \r\n A.TXT c a3 \r\n", read_file("$AVE-1T.---"));
    // Known hits still bring their sentences' signatures: SANG comes from B.TXT.
    EXPECT_BYTES(bytes("41a3 4383 44a3 46a4 5213 5383 5394 00 ffffffff"), read_file("$T-E-M-P.HSH"));
    EXPECT_TRUE(exists("B.HSH"));
    EXPECT_FALSE(exists("LOOK.LAS"));
}

// The second cat in the sentence is a hit of its own and comes back as known(1), as does saw in
// the next pass. The end of the first pass takes entry 2, hence the closing known(2).
TEST_F(WordSearch, ASentenceFoundTwiceOrByTwoWordsIsOfferedOnce) {
    write_file("A.TXT", "The cat saw a cat. Dogs bark.");
    add_word("cat");
    add_word("saw");
    add_file("A.TXT");
    automatic();

    ScriptedConsole console;
    word_search(console, state_, associations_);

    EXPECT_BYTES(pass("A.TXT", "cat") + kWordScan + shown("A.TXT", 0, "The cat saw a cat.") +
                     kWordScan + "known(1)" + kWordScan + kEndShown +
                     pass("A.TXT", "saw") + kWordScan + "known(1)" + kWordScan + "known(2)",
                 console.output());
    EXPECT_BYTES("The cat saw a cat.\r\n\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES(" A.TXT 0 83 \r\n", read_file("$AVE-1T.---"));
}

// The key a keeps the sentence on screen as y does, then stops all passes: dog and B.TXT are not
// searched, but the result is still put in place and the results index written.
TEST_F(WordSearch, AbortOnTheFirstHitKeepsItAndRunsTheEnd) {
    write_file("A.TXT", kTextA);
    write_file("B.TXT", "The cat sat.");
    // New results are added after the text found here, so it turns up at the head of LOOK.AT.
    write_file("$TEMP$.$-$", "left over\r\n");   // from an interrupted search
    add_word("cat");
    add_word("dog");
    add_file("A.TXT");
    add_file("B.TXT");
    state_.use_results = false;

    ScriptedConsole console("ay");
    word_search(console, state_, associations_);

    EXPECT_BYTES(pass("A.TXT", "cat") + kWordScan + shown("A.TXT", 0, "The cat sat.") + kPrompt + "a",
                 console.output());
    EXPECT_EQ(console.unread(), 1u);
    EXPECT_BYTES("left over\r\nThe cat sat.\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES(" A.TXT 0 83 \r\n", read_file("$AVE-1T.---"));
    EXPECT_FALSE(exists("B.HSH"));
    EXPECT_BYTES(bytes("4383 5383 00 ffffffff"), read_file("$T-E-M-P.HSH"));
}

TEST_F(WordSearch, AResultsIndexThatCannotBeCreatedIsNamedAndTheSearchEnds) {
    ASSERT_TRUE(std::filesystem::create_directory("$T-E-M-P.HSH"));
    ScriptedConsole console;
    word_search(console, state_, associations_);
    EXPECT_BYTES("unable to open $T-E-M-P.HSH\n", console.output());
    EXPECT_EQ(console.pauses(), 0);
    // The result is put in place although the index fails, and the call returns instead of
    // throwing ProgramExit.
    EXPECT_TRUE(exists("LOOK.AT"));
}

TEST_F(WordSearch, NothingToSearchStillRunsTheEnd) {
    struct EmptyCase { const char* name; bool word; bool file; bool old_result; };
    const EmptyCase cases[] = {
        {"no words", false, true, true},
        {"no files", true, false, true},
        {"neither, no old result", false, false, false},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        state_ = SearchState{};
        std::filesystem::remove("LOOK.AT");
        write_file("LOOK.LAS", "older\r\n");
        if (c.old_result) write_file("LOOK.AT", "previous\r\n");
        if (c.word) add_word("cat");
        if (c.file) add_file("A.TXT");   // missing, and never opened
        state_.use_results = false;

        ScriptedConsole console;
        word_search(console, state_, associations_);

        EXPECT_BYTES("", console.output());
        EXPECT_TRUE(exists("LOOK.AT"));
        EXPECT_BYTES("", read_file("LOOK.AT"));
        // The old LOOK.LAS goes even when there is no LOOK.AT to take its place, as the third case
        // shows.
        EXPECT_EQ(exists("LOOK.LAS"), c.old_result);
        if (c.old_result) {
            EXPECT_BYTES("previous\r\n", read_file("LOOK.LAS"));
        }
        EXPECT_BYTES(bytes("00 ffffffff"), read_file("$T-E-M-P.HSH"));
        EXPECT_TRUE(exists("$AVE-1T.---"));
    }
}

TEST_F(WordSearch, UsingTheResultsSearchesLookAtUnderANewIndex) {
    write_file("LOOK.AT", "The cat sat.\r\n A dog ran.\r\n");
    write_file("look.hsh", bytes("00 00000000 44a3 00 ffffffff"));   // stale: a dog at 0
    add_word("dog");
    add_file("A.TXT");
    add_file("B.TXT");
    automatic();
    state_.use_results = true;

    ScriptedConsole console;
    word_search(console, state_, associations_);

    // The sentence starts at c, right after the first period, so it includes the line end; that is
    // shown as one blank, and the line's own leading blank makes two.
    EXPECT_BYTES(pass("LOOK.AT", "dog") + kWordScan + shown("LOOK.AT", 0xc, "  A dog ran.") +
                     kWordScan + kEndShown,
                 console.output());
    // The note names LOOK.LAS, since that is what the searched text is called once the end step
    // has rotated the files.
    EXPECT_BYTES(" LOOK.LAS c a3 \r\n", read_file("$AVE-1T.---"));
    EXPECT_BYTES("  A dog ran.\r\n\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES("The cat sat.\r\n A dog ran.\r\n", read_file("LOOK.LAS"));
    EXPECT_FALSE(exists("look.hsh"));
    EXPECT_EQ(state_.file_count, 1);
    EXPECT_STREQ(state_.files[0].c_str(), "LOOK.AT");
    EXPECT_STREQ(state_.files[1].c_str(), "B.TXT");
    EXPECT_FALSE(state_.use_results);
}

// A row's second field is a name to block with a directory, so that opening it as a file fails.
// The last two rows fail before a pass is announced, so their console text has no pass line.
TEST_F(WordSearch, FilesThatCannotBeOpenedEndTheProgram) {
    const ExitCase cases[] = {
        {"results without LOOK.AT", nullptr, true, 1,
         pass("LOOK.AT", "cat") + "unable to open LOOK.AT"},
        {"missing listed file", nullptr, false, 1, pass("NOPE.TXT", "cat") + "unable to open NOPE.TXT"},
        {"index cannot be created", "NOPE.HSH", false, -2,
         pass("NOPE.TXT", "cat") + "unable to open NOPE.HSH"},
        {"temporary result file", "$TEMP$.$-$", false, 6, "unable to open save file\n"},
        {"note file", "$AVE-1T.---", false, 7, "unable to open note file\n"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("$TEMP$.$-$");
        std::filesystem::remove_all("$AVE-1T.---");
        std::filesystem::remove_all("NOPE.TXT");
        std::filesystem::remove_all("NOPE.HSH");
        write_file("LOOK.AT", "unchanged\r\n");
        // Without this text, opening NOPE.TXT would fail first with status 1 and the index would
        // not be reached.
        if (c.status == -2) write_file("NOPE.TXT", "The cat sat.");
        if (c.directory) std::filesystem::create_directory(c.directory);
        if (c.use_results) std::filesystem::remove("LOOK.AT");
        state_ = SearchState{};
        add_word("cat");
        add_file("NOPE.TXT");
        state_.use_results = c.use_results;

        ScriptedConsole console;
        int status = 0;
        try {
            word_search(console, state_, associations_);
        } catch (const ProgramExit& e) {
            status = e.status();
        }
        EXPECT_EQ(status, c.status);
        EXPECT_BYTES(c.console, console.output());
        // The end step does not run: nothing is rotated and no results index is written.
        EXPECT_FALSE(exists("$T-E-M-P.HSH"));
        if (!c.use_results) {
            EXPECT_BYTES("unchanged\r\n", read_file("LOOK.AT"));
        }
    }
}

// The offsets: 3 + 99 * 6 = 597 characters and a period make 598, hex 256; the line end and "My
// cat ran." add 2 + 11, giving 611, hex 263. The last sentence has no period in the text and gets
// one when shown.
TEST_F(WordSearch, SentenceFormsInTheResultText) {
    // A sentence of 597 characters, then one after a line end, then one the text ends in.
    std::string long_sentence = "cat";
    for (int i = 0; i < 99; ++i) long_sentence += " abcde";
    write_file("A.TXT", long_sentence + ".\r\nMy cat ran. Last cat here");
    add_word("cat");
    add_file("A.TXT");
    automatic();

    ScriptedConsole console;
    word_search(console, state_, associations_);

    // Cut after 500 characters and closed with a period; broken after the spaces at 69, then
    // every 66 bytes (the first line counts from 0, the later ones from 1).
    std::string cut = long_sentence.substr(0, 500) + ".";
    std::string wrapped;
    std::size_t from = 0;
    // Blanks lie at 3 + 6k, and 69 is k = 11. The first line takes 70 characters, the next six
    // take 66 each, and 35 remain from 466 on, period included.
    for (std::size_t space : {69u, 135u, 201u, 267u, 333u, 399u, 465u}) {
        ASSERT_EQ(cut[space], ' ');
        wrapped += cut.substr(from, space + 1 - from) + "\n";
        from = space + 1;
    }
    wrapped += cut.substr(from);

    EXPECT_BYTES(pass("A.TXT", "cat") + kWordScan + shown("A.TXT", 0, wrapped) + kWordScan +
                     shown("A.TXT", 0x256, " My cat ran.") + kWordScan +
                     shown("A.TXT", 0x263, " Last cat here.") + kWordScan + kEndShown,
                 console.output());
    EXPECT_BYTES(on_disk(wrapped + "\n My cat ran.\n Last cat here.\n\n"), read_file("LOOK.AT"));
    EXPECT_BYTES(" A.TXT 0 83 \r\n A.TXT 256 83 \r\n A.TXT 263 83 \r\n", read_file("$AVE-1T.---"));
}

}  // namespace
}  // namespace mirdan::search
