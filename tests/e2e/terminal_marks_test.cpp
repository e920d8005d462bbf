// The words that made a hit, in bold on a real terminal (a pseudo-terminal): in a manual and an
// automatic word search and a cross search, with NO_COLOR too (bold is no colour), never under
// TERM=dumb, and never in a file. Each row waits for the text the program shows, never a clock.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "e2e/terminal_session.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::read_file;
using mirdan::testing::tail;
using mirdan::testing::Terminal;
using mirdan::testing::visible;
using mirdan::testing::write_file;

struct MarkCase {
    const char* name;
    Terminal::Environment environment;
    const char* keys;        // after the word and the file are listed
    const char* wait_for;    // the screen's last text once the search has shown its hit
    const char* shown;       // the sentence as the screen gets it
};

// QUOTE is QUEEN's twin (the same first letter, length and letter sum); THE is a stop word and
// QUEENS a longer word: neither is marked.
const MarkCase kMarkCases[] = {
    {"manual", {}, "g", "L enter TAVROKE\r\n",
     " The \x1b[1mqueen\x1b[22m gave the queens a \x1b[1mquote\x1b[22m."},
    {"automatic", {}, "ag", "SEARCH PARAMETERS",
     " The \x1b[1mqueen\x1b[22m gave the queens a \x1b[1mquote\x1b[22m."},
    {"cross", {}, "acX.TXT\r", "SEARCH PARAMETERS",
     " The \x1b[1mqueen\x1b[22m gave the queens a \x1b[1mquote\x1b[22m."},
    {"NO_COLOR", {{"NO_COLOR", "1"}}, "ag", "SEARCH PARAMETERS",
     " The \x1b[1mqueen\x1b[22m gave the queens a \x1b[1mquote\x1b[22m."},
    {"TERM=dumb", {{"TERM", "dumb"}}, "ag", "SEARCH PARAMETERS",
     " The queen gave the queens a quote."},
};

class TerminalMarks : public mirdan::testing::TempDirTest,
                      public ::testing::WithParamInterface<MarkCase> {};

TEST_P(TerminalMarks, TheWordsThatMadeTheHitAreBold) {
    const MarkCase& c = GetParam();
    write_file("BEES.TXT", "Bees hum. The queen gave the queens a quote.\r\n");
    write_file("X.TXT", "Queen.\r\n");
    Terminal term(dir(), c.environment);
    ASSERT_TRUE(term.reaches_key_mode());
    term.type("fBEES.TXT\rwqueen\r");
    term.type(c.keys);
    ASSERT_TRUE(term.wait_for(c.wait_for)) << visible(tail(term.screen(), 300));
    if (std::string(c.keys) == "g") term.type("y");
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_NE(term.screen().find(c.shown), std::string::npos) << visible(tail(term.screen(), 600));
    for (const char* file : {"LOOK.AT", "$AVE-1T.---"}) {
        EXPECT_EQ(read_file(file).find('\x1b'), std::string::npos) << file;
    }
    EXPECT_NE(read_file("LOOK.AT").find(" The queen gave the queens a quote.\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalMarks, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

}  // namespace
