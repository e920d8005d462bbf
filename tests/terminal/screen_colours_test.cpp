// White as the terminal's own text colour: what each output gets of the commands' \e[37m.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "terminal/screen_output.hpp"

using mirdan::terminal::ScreenFilter;
using mirdan::terminal::ScreenRules;

namespace mirdan {
namespace {

struct Output {
    bool tty;
    bool no_color;
    bool dumb;
};

// The rules the terminal console picks for an output: a terminal gets the home after a clear
// and its own text colour for white; TERM=dumb counts on a terminal only.
ScreenRules rules_for(Output o) {
    ScreenRules r;
    r.colours = !o.no_color;
    r.escapes = !(o.tty && o.dumb);
    r.home_after_clear = o.tty;
    r.white_as_default = o.tty;
    return r;
}

TEST(ScreenFilter, WhiteIsTheTerminalsOwnColourOnATerminalOnly) {
    const std::string menu = "\x1b[2J\x1b[32mFILES\x1b[37m\n\x1b[35mq\x1b[37m";
    struct Case {
        const char* name;
        Output output;
        std::vector<std::string> chunks;
        std::string screen;
    };
    const Case cases[] = {
        {"a terminal", {true, false, false}, {menu}, "\x1b[2J\x1b[H\x1b[32mFILES\x1b[39m\n\x1b[35mq\x1b[39m"},
        {"a pipe or a file: byte for byte", {false, false, false}, {menu}, menu},
        {"a terminal with NO_COLOR: no colour at all", {true, true, false}, {menu}, "\x1b[2J\x1b[HFILES\nq"},
        {"a pipe with NO_COLOR", {false, true, false}, {menu}, "\x1b[2JFILES\nq"},
        {"TERM=dumb on a terminal: no escape", {true, false, true}, {menu}, "FILES\nq"},
        {"TERM=dumb into a pipe changes nothing", {false, false, true}, {menu}, menu},
        {"white cut between two writes", {true, false, false}, {"a\x1b[3", "7", "mb"}, "a\x1b[39mb"},
        {"the quit's last colour, then the reset", {true, false, false}, {"q\x1b[37m", "\x1b[0m"},
         "q\x1b[39m\x1b[0m"},
        {"only white itself: background, other colours and longer forms stay", {true, false, false},
         {"\x1b[47m\x1b[36m\x1b[37;1m\x1b[137m\x1b[0m"}, "\x1b[47m\x1b[36m\x1b[37;1m\x1b[137m\x1b[0m"},
    };
    for (const Case& c : cases) {
        ScreenFilter filter(rules_for(c.output));
        std::string out;
        for (const std::string& chunk : c.chunks) filter.apply(chunk, out);
        EXPECT_BYTES(c.screen, out) << c.name;
    }
    EXPECT_TRUE(rules_for({false, false, false}).changes_nothing());
    ScreenRules white_only;
    white_only.white_as_default = true;
    EXPECT_FALSE(white_only.changes_nothing()) << "the rule alone has the filter applied";
}

}  // namespace
}  // namespace mirdan
