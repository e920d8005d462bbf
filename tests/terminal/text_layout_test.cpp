// What a terminal shows of a text's bytes, rendered by a terminal emulator: every byte shown,
// none obeyed, widths in display columns, lines broken at word boundaries to fit.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "base/shown_text.hpp"
#include "support/rendered_screen.hpp"
#include "support/test_support.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::terminal {
namespace {

using base::Charset;
using testing::RenderedScreen;
using testing::visible;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

std::string laid_out(std::string_view text, int columns, DesignWrap wrap = DesignWrap::none,
                     Charset charset = Charset::utf8) {
    std::string out;
    lay_out_text(text, TextScreen{charset, columns}, wrap, {}, out);
    return out;
}

// What a fresh terminal of 80 columns shows after the bytes, and whether they changed a state
// that outlives them.
struct Shown {
    std::string text;
    bool state_changed = false;
};

Shown render(std::string_view bytes, int columns = 80) {
    RenderedScreen screen(24, columns);
    screen.feed("before\n");
    screen.feed(bytes);
    screen.feed("\nafter");
    Shown shown{screen.text(), false};
    shown.state_changed = screen.title_set || screen.alternate_screen || !screen.cursor_visible ||
                          screen.mouse != 0 || screen.reverse_video;
    for (int r = 0; r < screen.rows(); ++r) shown.state_changed |= screen.row_has_attributes(r);
    return shown;
}

struct ByteCase {
    const char* name;
    std::string text;
    std::string shown;      // the row as the terminal shows it
    bool raw_takes_over;    // the raw bytes, written as they are, change the terminal's state
};

const ByteCase kByteCases[] = {
    {"clear screen", "a\x1b[2Jb", "a^[[2Jb", false},
    {"full reset", "a\x1b" "cb", "a^[cb", false},
    {"window title", "\x1b]0;pwned\x07x", "^[]0;pwned^Gx", true},
    {"concealed text", "\x1b[8mhidden", "^[[8mhidden", false},
    {"red background", "\x1b[41mred", "^[[41mred", true},
    {"alternate screen", "\x1b[?1049hx", "^[[?1049hx", true},
    {"hidden cursor", "\x1b[?25lx", "^[[?25lx", true},
    {"mouse reporting", "\x1b[?1000hx", "^[[?1000hx", true},
    {"reverse video", "\x1b[?5hx", "^[[?5hx", true},
    {"C1 CSI in UTF-8", "\xc2\x9b" "41mred", "M-^[41mred", false},
    {"C1 CSI as a raw byte", "\x9b" "41mred", "<9B>41mred", false},
    {"lone CR", "colony here.\rThe queen lays", "colony here.^MThe queen lays", false},
    {"backspaces", "The queen\b\b\b\b\bEMPRESS", "The queen^H^H^H^H^HEMPRESS", false},
    {"DEL", "a\x7f" "b", "a^?b", false},
    {"NUL and bell", std::string("a\0b\x07", 4), "a^@b^G", false},
    {"Latin-1", "caf\xe9 na\xefve", "caf<E9> na<EF>ve", false},
    {"overlong slash", "a\xc0\xaf" "b", "a<C0><AF>b", false},
    {"surrogate", "\xed\xa0\x80", "<ED><A0><80>", false},
    {"cut character at the end", "abc\xe2\x80", "abc<E2><80>", false},
    {"right-to-left override", "abc\xe2\x80\xae" "def", "abc<U+202E>def", false},
    {"UTF-8 letters as they are", "\xd0\xb2 \xd1\x83\xd0\xbb\xd1\x8c\xd0\xb5", "\xd0\xb2 \xd1\x83\xd0\xbb\xd1\x8c\xd0\xb5", false},
    {"tab to the next multiple of 8", "ab\tc", "ab      c", false},
};

TEST_F(TextLayoutTest, ATextsBytesAreShownAndNeverObeyed) {
    for (const ByteCase& c : kByteCases) {
        const Shown shown = render(laid_out(c.text, 80));
        EXPECT_EQ(shown.text, "before\n" + c.shown + "\nafter") << c.name << ": " << visible(shown.text);
        EXPECT_FALSE(shown.state_changed) << c.name;
        // The emulator does take over on the raw bytes: the check above can fail.
        if (c.raw_takes_over) {
            EXPECT_TRUE(render(c.text).state_changed) << c.name;
        }
    }
}

TEST_F(TextLayoutTest, OutsideAUTF8LocaleEveryByteThatAnEightBitTerminalObeysIsEscaped) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(laid_out("a\x9b" "b\xe9" "c\x1b", 80, DesignWrap::none, Charset::single_byte),
              "a<9B>b<E9>c^[");
    EXPECT_EQ(base::shown_text("\xc2\x9b\xe9\n", Charset::controls_only), "M-^[\xe9^J");
}

TEST_F(TextLayoutTest, CutsNeverSplitACharacter) {
    const std::string word = "\xd0\xbf\xd1\x87\xd1\x91\xd0\xbb";   // 8 bytes, 4 characters
    EXPECT_EQ(base::character_cut(word, 5), 4u);
    EXPECT_EQ(base::character_cut(word, 4), 4u);
    EXPECT_EQ(base::character_cut(word, 8), 8u);
    EXPECT_EQ(base::character_cut("\xf0\x9f\x90\x9d!", 2), 0u);
    EXPECT_EQ(base::character_cut("ab\x80\x80\x80", 3), 3u);   // no UTF-8 there: the cut stays
    EXPECT_EQ(base::cut_character_tail(word.substr(0, 5)), 1u);
    EXPECT_EQ(base::cut_character_tail(word), 0u);
    EXPECT_EQ(base::cut_character_head(word.substr(1)), 1u);
    EXPECT_EQ(base::cut_character_head(word), 0u);
}

// Every line of a layout fits the columns, and no word is broken that fits a line.
void expect_fits(const std::string& text, int columns, const std::string& name) {
    RenderedScreen screen(60, columns);
    screen.feed(laid_out(text, columns, DesignWrap::hit_review));
    std::vector<std::string> words;
    std::string shown;
    for (int r = 0; r < screen.rows(); ++r) {
        std::string row = screen.row(r);
        if (row.empty()) continue;
        if (!shown.empty()) shown += ' ';
        shown += row;
    }
    // Rows joined again by blanks give back the text: breaks fell between words only.
    std::string squeezed;
    for (char ch : text) {
        if (ch == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
        squeezed += ch;
    }
    EXPECT_EQ(shown, squeezed) << name << " at " << columns;
}

TEST_F(TextLayoutTest, NarrowTerminalsBreakSentencesAtWordBoundaries) {
    const std::string english =
        " The queen lays the eggs and the workers clean the comb, feed the brood and guard the "
        "entrance of the hive against wasps and robbers from other colonies of the valley.";
    const std::string russian =
        " \xd0\x92 \xd1\x83\xd0\xbb\xd1\x8c\xd0\xb5 \xd0\xb6\xd0\xb8\xd0\xb2\xd1\x83\xd1\x82 "
        "\xd0\xbc\xd0\xb0\xd1\x82\xd0\xba\xd0\xb0, \xd1\x82\xd1\x80\xd1\x83\xd1\x82\xd0\xbd\xd0\xb8 "
        "\xd0\xb8 \xd1\x80\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x87\xd0\xb8\xd0\xb5 \xd0\xbf\xd1\x87\xd1\x91"
        "\xd0\xbb\xd1\x8b, \xd0\xba\xd0\xbe\xd1\x82\xd0\xbe\xd1\x80\xd1\x8b\xd0\xb5 \xd1\x87\xd0\xb8"
        "\xd1\x81\xd1\x82\xd1\x8f\xd1\x82 \xd1\x81\xd0\xbe\xd1\x82\xd1\x8b \xd0\xb8 \xd0\xba\xd0\xbe"
        "\xd1\x80\xd0\xbc\xd1\x8f\xd1\x82 \xd1\x80\xd0\xb0\xd1\x81\xd0\xbf\xd0\xbb\xd0\xbe\xd0\xb4.";
    const std::string chinese =
        " \xe5\xa5\xb3\xe7\x8e\x8b\xe8\x9c\x82 \xe4\xba\xa7\xe5\x8d\xb5 \xe5\xb7\xa5\xe8\x9c\x82 "
        "\xe6\xb8\x85\xe6\xb4\x81 \xe8\x9c\x82\xe5\xb7\xa2 \xe5\x96\x82\xe5\x85\xbb \xe5\xb9\xbc\xe8\x99\xab "
        "\xe5\xae\x88\xe5\x8d\xab \xe8\x9c\x82\xe7\xae\xb1 \xe6\x8a\xb5\xe5\xbe\xa1 \xe8\x83\xa1\xe8\x9c\x82.";
    for (int columns : {20, 40, 60, 80, 200}) {
        expect_fits(english, columns, "English");
        expect_fits(russian, columns, "Russian");
        expect_fits(chinese, columns, "Chinese");
    }
}

TEST_F(TextLayoutTest, TheDesignsWrapCountsDisplayColumnsNotBytes) {
    // Ninety Cyrillic letters in words of nine: the break comes after the first blank past
    // column 65, as it does for ninety Latin letters, though the bytes are twice as many.
    std::string cyrillic, latin;
    for (int w = 0; w < 10; ++w) {
        for (int k = 0; k < 9; ++k) {
            cyrillic += "\xd0\xb6";
            latin += 'x';
        }
        cyrillic += ' ';
        latin += ' ';
    }
    const std::string wrapped = laid_out(latin, 200, DesignWrap::hit_review);
    ASSERT_EQ(wrapped.find('\n'), 70u);   // seven words of ten columns, the blank kept
    RenderedScreen a(5, 200), b(5, 200);
    a.feed(wrapped);
    b.feed(laid_out(cyrillic, 200, DesignWrap::hit_review));
    for (int r = 0; r < 3; ++r) {
        std::string row = b.row(r);
        std::size_t letters = 0;
        for (unsigned char ch : row) letters += (ch & 0xC0) != 0x80;
        EXPECT_EQ(letters, a.row(r).size()) << r;
    }
    // A wide character takes two columns: five of them and a blank make twelve.
    EXPECT_EQ(base::display_width("\xe5\xa5\xb3\xe7\x8e\x8b\xe8\x9c\x82\xe4\xba\xa7\xe5\x8d\xb5 ", Charset::utf8), 11);
    EXPECT_EQ(base::display_width("cafe\xcc\x81", Charset::utf8), 4);
}

TEST_F(TextLayoutTest, MarkedWordsAreBoldWhereverTheLineBreaks) {
    const std::string text = "\xe5\xa5\xb3 queen \x1b" "x queen.";
    const TextMark marks[] = {{4, 9}, {13, 18}};
    std::string out;
    lay_out_text(text, TextScreen{Charset::utf8, 80}, DesignWrap::hit_review, marks, out);
    EXPECT_EQ(visible(out), visible("\xe5\xa5\xb3 \x1b[1mqueen\x1b[22m ^[x \x1b[1mqueen\x1b[22m."));
}

TEST_F(TextLayoutTest, NamesListInColumnsThatFitTheTerminal) {
    const std::vector<std::string> names = {"ANTS.TXT", "BEES.TXT", "BEETLES.TXT", "HIVE.TXT",
                                            "WASPS.TXT", "\xe5\xa5\xb3\xe7\x8e\x8b.txt", "x\x1b[2J"};
    EXPECT_EQ(list_in_columns(names, TextScreen{Charset::utf8, 80}),
              "ANTS.TXT  BEES.TXT  BEETLES.TXT  HIVE.TXT  WASPS.TXT  \xe5\xa5\xb3\xe7\x8e\x8b.txt  x^[[2J\n");
    EXPECT_EQ(list_in_columns(names, TextScreen{Charset::utf8, 30}),
              "ANTS.TXT     HIVE.TXT   x^[[2J\n"
              "BEES.TXT     WASPS.TXT\n"
              "BEETLES.TXT  \xe5\xa5\xb3\xe7\x8e\x8b.txt\n");
}

}  // namespace
}  // namespace mirdan::terminal
