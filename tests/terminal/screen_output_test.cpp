// What the screen gets of the commands' bytes under each rule, and the prompt kept for a redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "terminal/screen_output.hpp"

namespace mirdan::terminal {
namespace {

// All three parameters are bools, so swapped arguments still compile; the order is colours,
// escapes, home after clear.
ScreenRules rules(bool colours, bool escapes, bool home) {
    ScreenRules r;
    r.colours = colours;
    r.escapes = escapes;
    r.home_after_clear = home;
    return r;
}

TEST(ScreenFilter, EachRuleChangesOnlyWhatItNames) {
    // Ends with a colour escape after the q, so the cases using it expect at_line_start to be
    // false: an escape does not hide the text before it.
    const std::string menu = "\x1b[2J\x1b[32mFILES\x1b[37m\n\x1b[35mq\x1b[37m";
    struct Case {
        const char* name;
        ScreenRules rules;
        std::vector<std::string> chunks;
        std::string screen;
        bool at_line_start;
    };
    // With escapes off, the menu loses its colours too and gets no home, though both other rules
    // are on. With colours off, 32, 35 and 37 go, while 0, 30 and 38 stay. In the cut sequence,
    // "\x1b", "[3" and "5m" join into one dropped colour, and the home follows only once "J"
    // completes the clear.
    const Case cases[] = {
        {"a pipe: as written", rules(true, true, false), {menu}, menu, false},
        {"a terminal: home after clear", rules(true, true, true), {menu},
         "\x1b[2J\x1b[H\x1b[32mFILES\x1b[37m\n\x1b[35mq\x1b[37m", false},
        {"NO_COLOR", rules(false, true, true), {menu}, "\x1b[2J\x1b[HFILES\nq", false},
        {"TERM=dumb", rules(true, false, true), {menu}, "FILES\nq", false},
        {"other escapes stay under NO_COLOR", rules(false, true, false), {"\x1b[0m\x1b[38m\x1b[30m\x1b[H"},
         "\x1b[0m\x1b[38m\x1b[30m\x1b[H", true},
        {"a sequence cut between writes", rules(false, true, true), {"a\x1b", "[3", "5mb\x1b[2", "J"},
         "ab\x1b[2J\x1b[H", false},
        {"a line end then escapes: at a line start", rules(true, true, true), {"x\n", "\x1b[35m"},
         "x\n\x1b[35m", true},
        {"a carriage return is no line start", rules(true, true, true), {"..done..\r"}, "..done..\r", false},
    };
    for (const Case& c : cases) {
        // A fresh filter for each case, since it carries an unfinished sequence and the line-start
        // state from one chunk to the next.
        ScreenFilter filter(c.rules);
        std::string out;
        // Relies on apply appending to out; the comparison below is with the output of all chunks
        // together.
        for (const std::string& chunk : c.chunks) filter.apply(chunk, out);
        EXPECT_BYTES(c.screen, out) << c.name;
        EXPECT_EQ(filter.at_line_start(), c.at_line_start) << c.name;
    }
}

TEST(RecentLines, ThePromptIsTheLastLineWithTextAndTheLineAfterIt) {
    struct Case { const char* name; std::vector<std::string> writes; std::string prompt; };
    // The colour in force where the prompt's first line begins is put before it. In the last case
    // 32 gives way to 37 before the line end, so "ask" gets 37 and then its own 35.
    const Case cases[] = {
        {"a line prompt", {"\x1b[35mmenu\n", "w", "\nenter word to add\n"}, "\x1b[35menter word to add\n"},
        {"a prompt without line end", {"\x1b[35mT-tabulate\n", "R-to return  "}, "\x1b[35mT-tabulate\nR-to return  "},
        {"empty lines and colour-only lines are passed over", {"\x1b[37mrespond Y\n\n\x1b[35m\n"},
         "\x1b[37mrespond Y\n"},
        {"the colour of the line's start", {"\x1b[32mhead\x1b[37m\n\x1b[35mask\n"}, "\x1b[37m\x1b[35mask\n"},
    };
    for (const Case& c : cases) {
        RecentLines recent;
        // Writes need not match lines: "w" is ended by the newline that opens the next write.
        for (const std::string& w : c.writes) recent.add(w);
        EXPECT_BYTES(c.prompt, recent.prompt()) << c.name;
    }
}

}  // namespace
}  // namespace mirdan::terminal
