// The main menu, the dispatch of command keys, and word and file entry, driven in-process.
#include <gtest/gtest.h>

#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {

using base::EndOfInput;

namespace {

using testing::ScriptedConsole;
using testing::write_file;

// Marks where the banner's title line ends. `run()` looks for it and then skips two more lines, so
// a change to the banner's last lines must be matched there.
const std::string kBannerEnd = "MIRDAN text management facility Version 2.00E\n";

// The part of the menu below the two lists, with the default names in it. It fits only while the
// save, note, cross file and association settings are untouched; a test that changes one must
// search for single pieces instead.
const std::string kMenuTail =
    "\x1b[35mSAVE FILE IS  \x1b[37m$AVE-1T.TMP\n"
    "\x1b[35mNOTE FILE IS  \x1b[37m$AVE-1T.---\n"
    "\x1b[35mCROSSFILE WAS \x1b[37m \n"
    "\x1b[35mASSOCIATIONS  \x1b[37m**ANY**\n\n"
    "\x1b[33mESTABLISH SEARCH PARAMETERS:\n"
    " w-add word to list  f-add file to list  c-cross search      g-go; mir search\n"
    " m-manual mode       a-auto mode         n-name save files   r-archive result\n"
    " *-use results       s-start over        $-operating system  L-execute TAVROKE\n"
    " @-set ASSOCIATIONS  h-hash/rehash       b-begin extract     q-quit          \n"
    "\x1b[35m";

// Both arguments come already laid out, each row starting with its own newline. An empty list is
// an empty string, which leaves the heading followed directly by the blank line.
std::string menu(const std::string& files, const std::string& words) {
    return "\x1b[2J\x1b[32mFILES TO LOOK IN\x1b[37m" + files + "\n\n\x1b[32mWORDS TO LOOK FOR\x1b[37m" +
           words + "\n\n" + kMenuTail;
}

// `state_` outlives a single `run()`, so a second call in the same test goes on with the lists and
// names the first one left.
class CommandLoopTest : public testing::TempDirTest {
protected:
    // Runs the loop on the scripted keys; returns the output after the banner.
    std::string run(const std::string& keys) {
        ScriptedConsole console(keys);
        try {
            status_ = run_command_loop(console, state_);
        } catch (const EndOfInput&) {
            // Stands for a script that ran out before a quit key. The output so far is still
            // collected below, so such a run can be examined too.
            status_ = -1000;
        }
        std::string out = console.output();
        pauses_ = console.pauses();
        std::size_t at = out.find(kBannerEnd);
        EXPECT_NE(at, std::string::npos);
        at = out.find('\n', at + kBannerEnd.size());   // the two lines after the title
        // Starts one past the newline just found; otherwise the same newline would be found again
        // and a banner line would stay in the result.
        at = out.find('\n', at + 1);
        return out.substr(at + 1);
    }
    RunState state_;
    int status_ = 0;
    int pauses_ = 0;
};

// Drives the loop directly, since `run()` cuts off the banner that is checked here.
TEST_F(CommandLoopTest, BannerThenTwoPausesThenMenuAndQuit) {
    ScriptedConsole console("q");
    EXPECT_EQ(run_command_loop(console, state_), 0);
    const std::string& out = console.output();
    // Four lines, an empty line, the title, two lines.
    std::size_t title = out.find(kBannerEnd);
    ASSERT_NE(title, std::string::npos);
    std::string before = out.substr(0, title);
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 5);
    EXPECT_EQ(before.substr(before.size() - 2), "\n\n");
    EXPECT_EQ(console.pauses(), 2);
    // The quit key is echoed as typed, then the colour is set back to white.
    EXPECT_TRUE(out.ends_with(menu("", "") + "q\x1b[37m"));
}

TEST_F(CommandLoopTest, EmptyMenuIsByteExact) {
    EXPECT_BYTES(menu("", "") + "Q\x1b[37m", run("Q"));
    EXPECT_EQ(status_, 0);
}

TEST_F(CommandLoopTest, ListsStandThreeToARowRightAligned) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) write_file(name, "x");
    // Each added name redraws the menu, so only the end of the output shows the full lists.
    std::string out = run("fa.txt\nfb.txt\nfc.txt\nfd.txt\nwone\nWtwo\nq");
    // Each name is padded on the left to 22 columns: 17 blanks and 5 letters here, 19 and 3 for
    // the words below. The fourth name opens a new row.
    std::string files = "\n                 a.txt                 b.txt                 c.txt"
                        "\n                 d.txt";
    std::string words = "\n                   one                   two";
    EXPECT_TRUE(out.ends_with(menu(files, words) + "q\x1b[37m")) << testing::visible(out);
    EXPECT_EQ(state_.search.file_count, 4);
    EXPECT_EQ(state_.search.word_count, 2);
}

TEST_F(CommandLoopTest, LongNamesPushTheRowRight) {
    // At 30 characters the name is wider than its 22 columns, so it gets no padding and is not
    // cut.
    std::string name(30, 'n');
    write_file(name, "x");
    std::string out = run("f" + name + "\nq");
    EXPECT_TRUE(out.ends_with(menu("\n" + name, "") + "q\x1b[37m"));
}

TEST_F(CommandLoopTest, StartOverEmptiesListsAndNamesButKeepsModeAndLabel) {
    write_file("a.txt", "x");
    state_.save_file.assign("SAVE.TXT");
    state_.search.names.cross_file.assign("CROSS.TXT");
    state_.associations.label.assign("+assoc");
    // The word, the file, automatic mode and use of results are all set before `s`, so the checks
    // below see what it clears and what it leaves.
    std::string out = run("wcat\nfa.txt\na*sq");
    EXPECT_EQ(state_.search.word_count, 0);
    EXPECT_EQ(state_.search.file_count, 0);
    EXPECT_FALSE(state_.search.use_results);
    EXPECT_EQ(state_.search.review_mode, search::ReviewMode::automatic);
    EXPECT_EQ(state_.save_file.view(), "$AVE-1T.TMP");
    EXPECT_EQ(state_.search.names.cross_file.view(), "CROSS.TXT");
    EXPECT_EQ(state_.search.names.cross_index.view(), "$T-E-M-P.HSH");
    // Takes the text from the last screen clear on, which is the menu drawn after `s`; earlier
    // menus showed the cross file and label as well.
    std::string last_menu = out.substr(out.rfind("\x1b[2J"));
    EXPECT_NE(last_menu.find("CROSSFILE WAS \x1b[37mCROSS.TXT\n"), std::string::npos);
    EXPECT_NE(last_menu.find("ASSOCIATIONS  \x1b[37m+assoc\n"), std::string::npos);
}

// M, A and * and unknown bytes come back to the key read without a menu; each byte of a
// multi-byte key is a command of its own.
TEST_F(CommandLoopTest, KeyCommandsStayAtTheKeyRead) {
    std::string out = run("mAx*\x1b[Aq");
    std::string expected = menu("", "") + "m..manual mode ..\rA..on automatic..\rx..not a command..\r*" +
                           "\x1b..not a command..\r[..not a command..\rA..on automatic..\rq\x1b[37m";
    EXPECT_BYTES(expected, out);
    // Two pauses for the banner and one for each message: m, A, x, escape, [ and the second A. The
    // `*` is only echoed and does not pause.
    EXPECT_EQ(pauses_, 2 + 6);
    EXPECT_TRUE(state_.search.use_results);
    EXPECT_EQ(state_.search.review_mode, search::ReviewMode::automatic);
}

TEST_F(CommandLoopTest, WordEntry) {
    const std::string fifty(50, 'x');
    // Empty lines and leading blanks are passed over, and only the first word of a line is taken:
    // "dog" is dropped, which leaves three words in all.
    std::string out = run("w\n\n   Bat  dog\nWverylongwordthatgoesonandon\nw" + fifty + "\nq");
    EXPECT_EQ(state_.search.word_count, 3);
    EXPECT_EQ(state_.search.words[0].view(), "Bat");   // as typed, no case change
    EXPECT_EQ(state_.search.words[1].view(), "verylongwordthatgoesonandon");   // whole
    EXPECT_EQ(state_.search.words[2].view(), fifty.substr(0, 49));   // cut to 49
    // The first prompt comes right after the first menu and the one echoed `w`, hence the 1.
    EXPECT_EQ(out.find("\nenter word to add\n"), menu("", "").size() + 1);
}

TEST_F(CommandLoopTest, FileNameValidatesByOpening) {
    write_file("good.txt", "x");
    ::mkdir("adir", 0755);
    // A refusal gives up the entry instead of asking again: the `f` that starts the next line is
    // read as a command, not as part of a name.
    std::string out = run("fmissing.txt\nfadir\nfno/such/dir/x\nf  good.txt extra\nq");
    EXPECT_EQ(state_.search.file_count, 1);
    EXPECT_EQ(state_.search.files[0].view(), "good.txt");
    for (const char* name : {"missing.txt", "adir", "no/such/dir/x"}) {
        std::string message = std::string("unable to validate filename ") + name + " ... please re-enter\n";
        EXPECT_NE(out.find("\nenter name of text file to use\n" + message), std::string::npos) << name;
    }
    // Two for the banner, then three for each of the three refused names.
    EXPECT_EQ(pauses_, 2 + 3 * 3);
}

// The name is written into the slot at `file_count` before it is checked, and the count grows only
// on success. Entries at or past the count are therefore not part of the list.
TEST_F(CommandLoopTest, ARejectedNameStaysJustPastTheListUntilOverwritten) {
    write_file("good.txt", "x");
    run("fbad.txt\nq");
    EXPECT_EQ(state_.search.file_count, 0);
    EXPECT_EQ(state_.search.files[0].view(), "bad.txt");
    run("fgood.txt\nq");
    EXPECT_EQ(state_.search.files[0].view(), "good.txt");
}

TEST_F(CommandLoopTest, FullListsAddNothing) {
    write_file("a", "x");
    std::string keys;
    // One round more than the 30 places each list has.
    for (int i = 0; i < 31; ++i) keys += "wword\nfa\n";
    std::string out = run(keys + "q");
    EXPECT_EQ(state_.search.word_count, 30);
    EXPECT_EQ(state_.search.file_count, 30);
    // The `w` is the echoed key; the message follows it on the same line.
    EXPECT_NE(out.find("wlist is full\n"), std::string::npos);
    EXPECT_NE(out.find("flist is full\n"), std::string::npos);
}

TEST_F(CommandLoopTest, EndOfInputAtAnyReadEndsTheLoop) {
    // The input ends in turn at the first key, in the word entry, in the file name entry after a
    // word was added, and at the key read that `m` returns to without a menu.
    for (const char* keys : {"", "w", "wcat\nf", "m"}) {
        ScriptedConsole console(keys);
        RunState state;
        EXPECT_THROW(run_command_loop(console, state), EndOfInput) << keys;
    }
}

}  // namespace
}  // namespace mirdan::command_loop
