// The line editor in display cells, in a UTF-8 locale: the screen a terminal emulator renders
// from the editor's echo is always the answer it stores, with the cursor where it says.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/rendered_screen.hpp"
#include "support/test_support.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/line_editor.hpp"

#include "scripted_bytes.hpp"

namespace mirdan::terminal {
namespace {

using testing::RenderedScreen;
using testing::visible;

// Feeds scripted keys through the real key decoder and gathers the editor's echo in screen, which
// the test later hands to a terminal emulator.
class Utf8Host : public LineEditorHost {
public:
    explicit Utf8Host(std::string keys) : bytes_(std::move(keys)), decoder_(bytes_) {}
    Key next_key() override { return decoder_.next_key(); }
    void show(std::string_view bytes) override { screen.append(bytes); }
    void show_prompt_again() override {}
    std::vector<std::string> directory_names(const std::string&) override { return {}; }
    TextScreen text_screen() override { return {base::Charset::utf8, 80}; }
    std::string screen;

private:
    // Declared before decoder_, which is constructed on it and reads its keys from it.
    ScriptedBytes bytes_;
    KeyDecoder decoder_;
};

constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kDelete = "\x1b[3~";
constexpr const char* kBackspace = "\x7f";

struct CellCase {
    const char* name;
    std::string keys;     // before Enter
    std::string answer;
    // Counted from 0 in display columns, not bytes or characters: after one wide character it is
    // 2.
    int cursor;           // the column the cursor stands in before Enter
};

const std::string kQueenBee = "\xe5\xa5\xb3\xe7\x8e\x8b\xe8\x9c\x82";   // three wide characters
const std::string kBee = "\xf0\x9f\x90\x9d";
const std::string kAcute = "\xcc\x81";

// In the first case three wide characters leave the cursor at column 6, two Lefts bring it to 2,
// and x moves it to 3. In the emoji case the cursor goes from 4 to 3, then Backspace takes both
// columns of the emoji and leaves it at 1. A combining mark adds no column and goes with its
// letter, so X lands before the whole accented e.
const CellCase kCellCases[] = {
    {"wide: Left Left x", kQueenBee + kLeft + kLeft + "x", "\xe5\xa5\xb3x\xe7\x8e\x8b\xe8\x9c\x82", 3},
    {"emoji: Left Backspace", "a" + kBee + "b" + kLeft + kBackspace, "ab", 1},
    {"combining mark: one unit for Backspace", "cafe" + kAcute + kBackspace, "caf", 3},
    {"combining mark: one unit for Left", "cafe" + kAcute + "s" + kLeft + kLeft + "X",
     "cafX" "e" + kAcute + "s", 4},
    {"Delete under a wide character", kQueenBee + kHome + kRight + kDelete,
     "\xe5\xa5\xb3\xe8\x9c\x82", 2},
    {"Home then typing before wide text", kQueenBee + kHome + "ab", "ab" + kQueenBee, 2},
    {"Ctrl-W over wide words", "a " + kQueenBee + "\x17", "a ", 2},
    {"Ctrl-U before a wide character", kQueenBee + kLeft + "\x15", "\xe8\x9c\x82", 0},
    {"a C1 control is not taken", "a\xc2\x9b" "b", "ab", 2},
    {"a direction override is not taken", "a\xe2\x80\xae" "b", "ab", 2},
    {"a lone combining mark at the start is not taken", kAcute + "a", "a", 1},
};

TEST(LineEditorCells, TheScreenShowsExactlyTheAnswer) {
    // The locale belongs to the whole process, so it is put back to C after the loop for the tests
    // that follow.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (const CellCase& c : kCellCases) {
        Utf8Host host(c.keys + "\r");
        History history;
        LineEditor editor(host, 0x04);
        std::optional<std::string> line = editor.read(history, false);
        ASSERT_TRUE(line.has_value()) << c.name;
        EXPECT_EQ(visible(*line), visible(c.answer)) << c.name;
        // The echo of the same keys before Enter, rendered: the row is the answer, the cursor
        // where the editor says.
        Utf8Host before(c.keys);
        LineEditor typing(before, 0x04);
        // Without Enter the script runs out and read gives no line, which leaves in before.screen
        // just the echo up to that moment.
        EXPECT_FALSE(typing.read(history, false).has_value()) << c.name;
        RenderedScreen screen(3, 80);
        screen.feed(before.screen);
        // Trailing blanks cannot be told from empty cells in a rendered row, so they are dropped
        // from the expected text. For the Ctrl-W case "a " becomes "a", and the cursor at column 2
        // still shows that the blank was kept.
        std::string answer = c.answer;
        while (!answer.empty() && answer.back() == ' ') answer.pop_back();
        EXPECT_EQ(screen.row(0), answer) << c.name << ": " << visible(before.screen);
        // Text here would mean that the echo had wrapped or moved down, which a check of the first
        // row alone would miss.
        EXPECT_EQ(screen.row(1), "") << c.name;
        EXPECT_EQ(screen.cursor_column(), c.cursor) << c.name << ": " << visible(before.screen);
    }
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace mirdan::terminal
