// The program on a real terminal (a pseudo-terminal): Ctrl-C, Ctrl-Z and Ctrl-D wherever the
// program may be, and the terminal modes it must give back each time.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "e2e/table_rows.hpp"
#include "e2e/terminal_session.hpp"
#include "support/file_formats.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::kMenuEnd;
using mirdan::testing::operator<<;
using mirdan::testing::read_file;
using mirdan::testing::row_name;
using mirdan::testing::tail;
using mirdan::testing::Terminal;
using mirdan::testing::visible;
using mirdan::testing::write_file;

class TerminalTest : public mirdan::testing::TempDirTest {};

// Where a row's key finds the program: at the main menu, or at the prompt a command key opens
// (w a word, n a name, f a file).
struct Place {
    const char* name;
    const char* before;
};
const Place kCtrlCPlaces[] = {{"at the menu", ""}, {"at w", "w"}, {"at n", "n"}};
const Place kCtrlDPlaces[] = {{"at the menu", ""}, {"at w", "w"}, {"at n", "n"}, {"at f", "f"}};

class TerminalRow : public TerminalTest, public ::testing::WithParamInterface<Place> {};

using CtrlCAtTheMenuAndAtAPromptEndsWithStatus130 = TerminalRow;
TEST_P(CtrlCAtTheMenuAndAtAPromptEndsWithStatus130, Row) {
    const char* before = GetParam().before;
    Terminal term(dir());
    ASSERT_TRUE(term.wait_for(kMenuEnd)) << visible(term.screen());
    if (*before) {
        term.type(before);
        ASSERT_TRUE(term.wait_for("\r\nenter ")) << before;
        ASSERT_TRUE(term.in_key_mode()) << "the program's own mode for the whole run";
    }
    term.type("\x03");
    EXPECT_EQ(term.wait_exit(), 130) << before;
    EXPECT_TRUE(term.modes_restored()) << before;
}
INSTANTIATE_TEST_SUITE_P(Terminal, CtrlCAtTheMenuAndAtAPromptEndsWithStatus130,
                         ::testing::ValuesIn(kCtrlCPlaces), row_name<Place>);

using CtrlDEndsInputAtAKeyATokenAndALine = TerminalRow;
TEST_P(CtrlDEndsInputAtAKeyATokenAndALine, Row) {
    const char* before = GetParam().before;
    Terminal term(dir());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    if (*before) {
        term.type(before);
        ASSERT_TRUE(term.wait_for("\r\nenter ")) << before;
    }
    term.type("\x04");
    EXPECT_EQ(term.wait_exit(), 0) << before;
    EXPECT_TRUE(term.screen().ends_with("\x1b[39m\x1b[0m")) << visible(term.screen());
    EXPECT_TRUE(term.modes_restored()) << before;
}
INSTANTIATE_TEST_SUITE_P(Terminal, CtrlDEndsInputAtAKeyATokenAndALine,
                         ::testing::ValuesIn(kCtrlDPlaces), row_name<Place>);

TEST_F(TerminalTest, CtrlZGivesTheTerminalBackWhileSuspendedAndKeyModeAfterContinue) {
    Terminal term(dir());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    ASSERT_TRUE(term.reaches_key_mode());
    term.type("\x1a");
    ASSERT_TRUE(term.wait_state('T')) << "Ctrl-Z stops the program";
    EXPECT_TRUE(term.modes_restored());
    kill(term.program(), SIGCONT);   // what `fg` sends
    ASSERT_TRUE(term.wait_state('S'));
    EXPECT_TRUE(term.reaches_key_mode());
    term.type("m");
    ASSERT_TRUE(term.wait_for("m..manual mode ..\r"));
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_TRUE(term.modes_restored());
}

// Ctrl-C in the middle of an automatic search: the files it was writing are flushed and closed
// with whole lines only, and the end step (the renames) does not happen.
TEST_F(TerminalTest, CtrlCDuringAnAutomaticSearchLeavesWholeLines) {
    std::string keys;
    for (int f = 0; f < 8; ++f) {
        std::string text;
        for (int s = 0; s < 4000; ++s) {
            text += "The queen of hive " + std::to_string(f * 10000 + s) + " lays her eggs";
            text += (s % 3 == 0) ? ".\r\n" : ". ";
        }
        std::string name = "T";
        name += std::to_string(f) + ".TXT";
        write_file(name, text);
        keys += "f" + name + "\n";
    }
    Terminal term(dir());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type(keys + "wqueen\nwhive\nwlays\n");
    term.type("ag");
    ASSERT_TRUE(term.wait_for("in file T0.TXT at position "));
    ASSERT_TRUE(term.wait_for("in file T0.TXT at position 1"));
    term.type("\x03");
    EXPECT_EQ(term.wait_exit(), 130);
    EXPECT_TRUE(term.modes_restored());

    std::string notes = read_file("$AVE-1T.---");
    std::string results = read_file("$TEMP$.$-$");
    EXPECT_FALSE(notes.empty());
    EXPECT_TRUE(mirdan::testing::parses_as_notes(notes)) << visible(tail(notes, 80));
    EXPECT_TRUE(results.empty() || results.ends_with("\r\n"));
    EXPECT_TRUE(mirdan::testing::parses_as_text(results));
    EXPECT_FALSE(mirdan::testing::exists("LOOK.AT")) << "no end step after Ctrl-C";
}

}  // namespace
