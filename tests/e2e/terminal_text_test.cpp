// A text's bytes on a real terminal (a pseudo-terminal rendered by a terminal emulator): shown,
// never obeyed, at the hit prompt, in the reviewer's sentence and its V view, and nothing of
// them survives the program; sentences and lists fit a narrow terminal, also after a resize.
// A pipe gets the same text's bytes as they are.
#include <gtest/gtest.h>

#include <string>

#include "e2e/piped_program.hpp"
#include "e2e/terminal_session.hpp"
#include "support/rendered_screen.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::read_file;
using mirdan::testing::RenderedScreen;
using mirdan::testing::run_piped_program;
using mirdan::testing::tail;
using mirdan::testing::Terminal;
using mirdan::testing::visible;
using mirdan::testing::write_file;

const Terminal::Environment kUtf8 = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};

// Every way a text has tried to take the terminal over, in one sentence with the word queen.
const std::string kHostile =
    "Bees hum. The queen \x1b[2J\x1b" "c \x1b]0;pwned\x07 \x1b[?1049h \x1b[?25l \x1b[?1000h "
    "\x1b[41m\x1b[8m \xc2\x9b" "5h colony here\rys the\b\b\b eggs \x7f caf\xe9 \xe5\xa5\xb3\xe7\x8e\x8b.\r\n";

void expect_untouched(const RenderedScreen& screen) {
    EXPECT_FALSE(screen.title_set) << screen.title;
    EXPECT_FALSE(screen.alternate_screen);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.mouse, 0);
    EXPECT_FALSE(screen.reverse_video);
    for (int r = 0; r < screen.rows(); ++r) EXPECT_FALSE(screen.row_has_attributes(r)) << r;
}

class TerminalText : public mirdan::testing::TempDirTest {};

TEST_F(TerminalText, AHitsSentenceIsShownNeverObeyedAtThePromptInTheReviewerAndItsView) {
    write_file("BEES.TXT", kHostile);
    Terminal term(dir(), kUtf8);
    ASSERT_TRUE(term.reaches_key_mode());
    term.type("fBEES.TXT\rwqueen\rg");
    ASSERT_TRUE(term.wait_for("L enter TAVROKE\r\n")) << visible(tail(term.screen(), 400));
    {
        RenderedScreen screen(24, 80);
        screen.feed(term.screen());
        const int at = screen.row_with("in file BEES.TXT at position 9");
        ASSERT_GE(at, 0) << screen.text();
        // The wrap counts the columns of what is shown: the first break after column 65.
        EXPECT_EQ(screen.row(at + 1), " The queen ^[[2J^[c ^[]0;pwned^G ^[[?1049h ^[[?25l ^[[?1000h ^[[41m^[[8m");
        EXPECT_EQ(screen.row(at + 2), "M-^[5h colony here^Mys the^H^H^H eggs ^? caf<E9> \xe5\xa5\xb3\xe7\x8e\x8b.");
        expect_untouched(screen);
    }
    term.type("l");
    ASSERT_TRUE(term.wait_for("D-to display the line     ")) << visible(tail(term.screen(), 400));
    term.type("v");
    ASSERT_TRUE(term.wait_for("D-to display the line     ")) << visible(tail(term.screen(), 400));
    {
        RenderedScreen screen(40, 80);
        screen.feed(term.screen());
        EXPECT_GE(screen.row_with("BEES.TXT at 9"), 0) << screen.text();
        EXPECT_GE(screen.row_with("Bees hum. The queen ^[[2J^[c ^[]0;pwned^G"), 0) << screen.text();
        expect_untouched(screen);
    }
    term.type("ryq");
    EXPECT_EQ(term.wait_exit(), 0);
    RenderedScreen screen(24, 80);
    screen.feed(term.screen());
    expect_untouched(screen);
    // The files keep the text's bytes as they are.
    EXPECT_NE(read_file("LOOK.AT").find("\x1b[2J\x1b" "c \x1b]0;pwned\x07"), std::string::npos);
}

TEST_F(TerminalText, APipeGetsTheTextsBytesAsTheyAre) {
    write_file("BEES.TXT", kHostile);
    mirdan::testing::PipedRun run = run_piped_program("fBEES.TXT\nwqueen\nag");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\x1b[37m The queen \x1b[2J\x1b" "c \x1b]0;pwned\x07 \x1b[?1049h \x1b[?25l "
                              "\x1b[?1000h \x1b[41m\x1b[8m \xc2\x9b" "5h \ncolony here\rys the\b\b\b eggs \x7f "
                              "caf\xe9 \xe5\xa5\xb3\xe7\x8e\x8b.\x1b[35m"),
              std::string::npos)
        << visible(run.output);
}

// The rows of a rendered screen from the one that holds from, up to the one that holds to,
// joined by blanks.
std::string joined_rows(const RenderedScreen& screen, const std::string& from, const std::string& to) {
    std::string out;
    for (int r = screen.row_with(from) + 1; r >= 1 && r < screen.rows(); ++r) {
        std::string row = screen.row(r);
        if (row.find(to) != std::string::npos) break;
        if (row.empty()) continue;
        if (!out.empty()) out += ' ';
        out += row;
    }
    return out;
}

const std::string kLong =
    "Bees hum. The queen lays the eggs and the workers clean the comb, feed the brood and "
    "guard the entrance of the hive against wasps and robbers from other colonies.\r\n";
const std::string kLongShown =
    " The queen lays the eggs and the workers clean the comb, feed the brood and guard the "
    "entrance of the hive against wasps and robbers from other colonies.";

TEST_F(TerminalText, ANarrowTerminalShowsEverySentenceWholeAfterAResizeToo) {
    write_file("BEES.TXT", kLong);
    Terminal term(dir(), kUtf8, {}, {}, winsize{30, 80, 0, 0});
    ASSERT_TRUE(term.reaches_key_mode());
    term.resize(30, 40);
    term.type("fBEES.TXT\rwqueen\rg");
    ASSERT_TRUE(term.wait_for("L enter TAVROKE\r\n")) << visible(tail(term.screen(), 400));
    RenderedScreen screen(30, 40);
    screen.feed(term.screen().substr(term.screen().rfind("\x1b[2J")));
    EXPECT_EQ(joined_rows(screen, "in file BEES.TXT", "respond"), kLongShown) << screen.text();
    for (int r = 0; r < screen.rows(); ++r) EXPECT_LE(screen.row(r).size(), 40u) << screen.row(r);
    term.type("yq");
    EXPECT_EQ(term.wait_exit(), 0);
    // The result text keeps the design's lines, whatever the screen's width.
    EXPECT_EQ(read_file("LOOK.AT").substr(0, 70), kLongShown.substr(0, 70));
}

TEST_F(TerminalText, AWordThatCannotMatchIsSaidUnderThePromptAndStillAdded) {
    Terminal term(dir(), kUtf8);
    ASSERT_TRUE(term.reaches_key_mode());
    term.type("wcaf\xc3\xa9\r");
    ASSERT_TRUE(term.wait_for("finds caf\xc3\xa9\r\n")) << visible(tail(term.screen(), 400));
    {
        RenderedScreen screen(24, 80);
        screen.feed(term.screen());
        const int at = screen.row_with("only the letters A to Z form words: caf\xc3\xa9 is looked for");
        ASSERT_GE(at, 1) << screen.text();
        EXPECT_EQ(screen.row(at - 1), "caf\xc3\xa9");
        EXPECT_EQ(screen.row(at + 1), "nothing; caf finds caf\xc3\xa9");
    }
    ASSERT_TRUE(term.wait_for(mirdan::testing::kMenuEnd));
    RenderedScreen screen(24, 80);
    screen.feed(term.screen().substr(term.screen().rfind("\x1b[2J")));
    EXPECT_GE(screen.row_with("               caf\xc3\xa9"), 0) << screen.text();
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
}

TEST_F(TerminalText, MenuListsAlignInDisplayColumns) {
    write_file("\xe5\xa5\xb3\xe7\x8e\x8b.TXT", "The queen.\r\n");
    write_file("BEES.TXT", "The queen.\r\n");
    Terminal term(dir(), kUtf8);
    ASSERT_TRUE(term.reaches_key_mode());
    term.type("f\xe5\xa5\xb3\xe7\x8e\x8b.TXT\rfBEES.TXT\r");
    ASSERT_TRUE(term.wait_for("BEES.TXT")) << visible(tail(term.screen(), 400));
    ASSERT_TRUE(term.wait_for(mirdan::testing::kMenuEnd));
    RenderedScreen screen(24, 80);
    screen.feed(term.screen().substr(term.screen().rfind("\x1b[2J")));
    // Each name ends at the 22nd column of its field: a wide name as a narrow one.
    EXPECT_EQ(screen.row(1), "              \xe5\xa5\xb3\xe7\x8e\x8b.TXT              BEES.TXT") << screen.text();
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
}

}  // namespace
