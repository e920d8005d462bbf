// What a real terminal (a pseudo-terminal) is shown: the text in the terminal's own colour where
// the program writes white, and names from the folder with their control bytes escaped. No row
// waits on a clock: each waits for the text the program shows.
#include <gtest/gtest.h>

#include <string>

#include "e2e/terminal_session.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::kMenuEnd;
using mirdan::testing::read_file;
using mirdan::testing::tail;
using mirdan::testing::Terminal;
using mirdan::testing::visible;
using mirdan::testing::write_file;

class TerminalScreenTest : public mirdan::testing::TempDirTest {};

// A search and a quit: the menu's values, the found sentence and the last colour. Into a file
// the bytes stay the program's own.
TEST_F(TerminalScreenTest, TheTextColourIsTheTerminalsOwn) {
    write_file("BEES.TXT", "The queen lays eggs. Bees fly.\r\n");
    struct Case {
        const char* name;
        Terminal::Environment environment;
        bool into_file;
        std::string must;       // in what the program wrote
        std::string must_not;   // nowhere in it
        std::string end;
    };
    const Case cases[] = {
        {"a terminal", {}, false, "\x1b[35mSAVE FILE IS  \x1b[39m$AVE-1T.TMP\r\n", "\x1b[37m",
         " q-quit          \r\n\x1b[35mq\x1b[39m\x1b[0m\r\n"},
        {"NO_COLOR", {{"NO_COLOR", "1"}}, false, "SAVE FILE IS  $AVE-1T.TMP\r\n", "\x1b[3",
         " q-quit          \r\nq\x1b[0m\r\n"},
        {"TERM=dumb", {{"TERM", "dumb"}}, false, "SAVE FILE IS  $AVE-1T.TMP\r\n", "\x1b", " q-quit          \r\nq\r\n"},
        {"output into a file", {}, true, "\x1b[35mSAVE FILE IS  \x1b[37m$AVE-1T.TMP\n", "\x1b[39m",
         " q-quit          \n\x1b[35mq\x1b[37m"},
    };
    for (const Case& c : cases) {
        const std::string out_file = c.into_file ? dir() + "/screen.out" : "";
        Terminal term(dir(), c.environment, {}, out_file);
        ASSERT_TRUE(term.reaches_key_mode()) << c.name;
        term.type("fBEES.TXT\rwqueen\rag");
        if (!c.into_file) {
            // On a terminal the word that made the hit is in bold: the rest of its sentence.
            ASSERT_TRUE(term.wait_for(" lays eggs.")) << c.name << ": " << visible(tail(term.screen(), 200));
        }
        term.type("q");
        EXPECT_EQ(term.wait_exit(), 0) << c.name;
        const std::string shown = c.into_file ? read_file(out_file) : term.screen();
        EXPECT_NE(shown.find(c.must), std::string::npos) << c.name << ": " << visible(shown);
        EXPECT_NE(shown.find(" lays eggs."), std::string::npos) << c.name;
        EXPECT_EQ(shown.find(c.must_not), std::string::npos) << c.name << ": " << visible(shown);
        EXPECT_TRUE(shown.ends_with(c.end)) << c.name << ": " << visible(tail(shown, 80));
        if (c.into_file) {
            EXPECT_EQ(term.screen().find("\x1b[37m"), std::string::npos) << c.name << ": " << visible(term.screen());
        }
    }
}

// A name that would set the terminal's title is listed by Tab escaped, and never completed.
TEST_F(TerminalScreenTest, TabListsANameWithControlBytesEscaped) {
    write_file("title\x1b]2;pwned\x07.txt", "Titles.\r\n");
    write_file("tick.txt", "Ticks.\r\n");
    Terminal term(dir());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("f");
    ASSERT_TRUE(term.wait_for("\r\nenter name of text file to use\r\n"));
    term.type("ti\t\t");
    ASSERT_TRUE(term.wait_for("ti\r\ntick.txt  title^[]2;pwned^G.txt\r\n")) << visible(tail(term.screen(), 200));
    ASSERT_TRUE(term.wait_for("enter name of text file to use\r\nti"));
    term.type("tle\t\t");
    ASSERT_TRUE(term.wait_for("tle\r\ntitle^[]2;pwned^G.txt\r\n")) << visible(tail(term.screen(), 200));
    term.type("\x15tick.txt\r");
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_EQ(term.screen().find("\x1b]"), std::string::npos) << visible(term.screen());
    EXPECT_EQ(term.screen().find('\x07'), std::string::npos) << visible(term.screen());
}

}  // namespace
