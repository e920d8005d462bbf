// Keys into edited lines: the line editor driven by scripted bytes, with a fixed directory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/program_exit.hpp"
#include "support/test_support.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/line_editor.hpp"

#include "scripted_bytes.hpp"

namespace mirdan::terminal {

using base::EndOfInput;

namespace {

using testing::visible;

// The editor's host: keys from a script, the screen recorded, a fixed directory.
class ScriptedHost : public LineEditorHost {
public:
    // bytes_ is declared before decoder_, which reads from it, and so is ready first.
    explicit ScriptedHost(std::string script) : bytes_(std::move(script)), decoder_(bytes_) {}
    Key next_key() override { return decoder_.next_key(); }
    void show(std::string_view bytes) override { screen.append(bytes); }
    void show_prompt_again() override { screen += "<prompt>"; }
    std::vector<std::string> directory_names(const std::string& dir) override {
        // find() and not [], which would add an entry for each unknown folder asked for.
        auto it = directories.find(dir);
        return it == directories.end() ? std::vector<std::string>{} : it->second;
    }
    std::string screen;
    // Keys are spelt as the editor asks for them: "." for a word without a slash, otherwise the
    // part up to and including the slash, so "notes/H" looks in "notes/".
    std::map<std::string, std::vector<std::string>> directories = {
        {".", {"./", "../", ".hidden", "BEES.TXT", "BEETLES.TXT", "ANTS.TXT", "notes/"}},
        {"notes/", {"HIVE.TXT"}},
    };

private:
    ScriptedBytes bytes_;
    KeyDecoder decoder_;
};

// One row: the keys typed, the line the editor gives and the bytes it showed (\b moves left).
struct EditCase {
    const char* name;
    std::string keys;
    std::string line;
    std::string screen;
};

// Runs the rows from begin up to but not including end, each with its own host, history and
// editor, so no row sees another's state. earlier is given oldest first: its last entry is what
// the first Up recalls. With complete false, Tab does nothing.
void run_cases(const EditCase* begin, const EditCase* end, bool complete, std::vector<std::string> earlier) {
    for (const EditCase* c = begin; c != end; ++c) {
        ScriptedHost host(c->keys);
        History history;
        for (const std::string& e : earlier) history.add(e);
        LineEditor editor(host, 0x04);
        std::optional<std::string> line = editor.read(history, complete);
        // A failed ASSERT returns from run_cases() only; the rows left are skipped, but the
        // calling test goes on.
        ASSERT_TRUE(line.has_value()) << c->name;
        EXPECT_EQ(*line, c->line) << c->name;
        EXPECT_EQ(visible(host.screen), visible(c->screen)) << c->name;
    }
}

// The screen column pins the redraw: after a change the editor writes the rest of the line, blanks
// what is left over and steps back to the cursor. Enter first writes what lies right of the
// cursor, so the line end comes after the whole line.
TEST(LineEditor, EditingKeys) {
    // The Delete row, traced: two Lefts from the end of "abc" show \b\b, and deleting b writes
    // "c", a blank over the old c and \b\b back to the cursor; Enter then writes "c\n". In the
    // Ctrl-U row the cursor stands at column 8 of 10, so the kill steps back 8, writes "en" with 8
    // blanks, and steps back 10.
    const EditCase cases[] = {
        {"typed and Enter", "bee\r", "bee", "bee\n"},
        {"line feed ends a line too", "bee\n", "bee", "bee\n"},
        {"Backspace (DEL) and Ctrl-H", "beex\x7fs\x08\x08" "es\r", "bees", "beex\b \bs\b \b\b \bes\n"},
        {"Left, then a letter goes in before the cursor", "qeen\x1b[D\x1b[D\x1b[Du\r", "queen",
         "qeen\b\b\bueen\b\b\been\n"},
        {"Right past the end stays", "ab\x1b[D\x1b[C\x1b[C\r", "ab", "ab\bb\n"},
        {"Delete takes the key under the cursor", "abc\x1b[D\x1b[D\x1b[3~\r", "ac", "abc\b\bc \b\bc\n"},
        {"Home and Ctrl-E", "ueen\x1b[Hq\x05!\r", "queen!", "ueen\b\b\b\bqueen\b\b\b\bueen!\n"},
        {"Ctrl-A and End", "b\x01" "a\x1b[F\r", "ab", "b\bab\bb\n"},
        {"Ctrl-U kills to the start", "junk queen\x1b[D\x1b[D\x15\r", "en",
         "junk queen\b\b\b\b\b\b\b\b\b\ben        \b\b\b\b\b\b\b\b\b\ben\n"},
        {"Ctrl-K kills to the end", "queenjunk\x1b[D\x1b[D\x1b[D\x1b[D\x0b\r", "queen",
         "queenjunk\b\b\b\b    \b\b\b\b\n"},
        {"Ctrl-W kills the word before", "wasp queen \x17\r", "wasp ", "wasp queen \b\b\b\b\b\b      \b\b\b\b\b\b\n"},
        {"F1, a stray byte and Tab do nothing here", "a\xff\x1bOP\tb\r", "ab", "ab\n"},
        {"Ctrl-D on a line deletes under the cursor", "ab\x1b[D\x04\r", "a", "ab\b \b\n"},
        {"a UTF-8 character is one column", "\xc3\xa9t\x1b[D\x7f\r", "t", "\xc3\xa9t\b\bt \b\bt\n"},
    };
    run_cases(std::begin(cases), std::end(cases), false, {});
}

// A lone Esc leaves the prompt wherever the cursor is: the line typed so far is dropped, a line
// end is shown after it, and nothing joins the history.
TEST(LineEditor, EscLeavesThePrompt) {
    // The cursor is at the start, at the end and inside the line in turn. In each script the Esc
    // is the last byte, so no later byte can make it part of a longer key.
    for (const char* keys : {"\x1b", "que\x1b", "queen\x1b[D\x1b[D\x1b"}) {
        SCOPED_TRACE(visible(keys));
        History history;
        ScriptedHost host(keys);
        LineEditor editor(host, 0x04);
        EXPECT_THROW(editor.read(history, false), PromptLeft);
        EXPECT_TRUE(host.screen.ends_with("\n")) << visible(host.screen);
        EXPECT_EQ(history.size(), 0u);
    }
}

// A recalled line is written over the old one from its first column, with blanks for the
// difference in length: "wasp" over "queen" needs one blank and one \b. Down past the newest entry
// brings back the unfinished line, here "dr".
TEST(LineEditor, HistoryWalksEarlierAnswersAndBack) {
    const EditCase cases[] = {
        {"Up gives the last", "\x1b[A\r", "queen", "queen\n"},
        {"Up twice the one before", "\x1b[A\x1b[A\r", "wasp", "queen\b\b\b\b\bwasp \b\n"},
        {"Up at the oldest stays", "\x1b[A\x1b[A\x1b[A\r", "wasp", "queen\b\b\b\b\bwasp \b\n"},
        {"Down after Up gives back the line being typed", "dr\x1b[A\x1b[B\r", "dr",
         "dr\b\bqueen\b\b\b\b\bdr   \b\b\b\n"},
        {"Ctrl-P and Ctrl-N", "\x10\x10\x0e\r", "queen", "queen\b\b\b\b\bwasp \b\b\b\b\bqueen\n"},
        {"an edited recall", "\x1b[A\x7f\x7fy\r", "quey", "queen\b \b\b \by\n"},
    };
    run_cases(std::begin(cases), std::end(cases), false, {"wasp", "queen"});
    History history;
    // One history for four reads: "one", an empty line, "one" again, "two". The editor adds the
    // answers itself, and index 0 is the oldest.
    ScriptedHost host("one\r\rone\rtwo\r");
    LineEditor editor(host, 0x04);
    for (int i = 0; i < 4; ++i) editor.read(history, false);
    // ASSERT, since at(1) below needs two entries.
    ASSERT_EQ(history.size(), 2u) << "empty lines and repeats are not kept";
    EXPECT_EQ(history.at(0), "one");
    EXPECT_EQ(history.at(1), "two");
}

TEST(LineEditor, TabCompletesFileNamesRegardlessOfCase) {
    // A completion takes the folder's spelling, so "b" is stepped over and rewritten as "BEE".
    // Where the names agree no further than what was typed, the line keeps its own case: "bee"
    // stays "bee" after the first Tab, and the second lists the choices. "no" already matches
    // "notes/" in case, so only the rest is written, without any \b.
    const EditCase cases[] = {
        {"a unique name", "an\t\r", "ANTS.TXT", "an\b\bANTS.TXT\n"},
        {"several: as far as they agree", "b\t\r", "BEE", "b\bBEE\n"},
        {"several: a second Tab lists them", "bee\t\ts\t\r", "BEES.TXT",
         "bee\nBEES.TXT  BEETLES.TXT\n<prompt>bees\b\b\b\bBEES.TXT\n"},
        {"into a directory", "no\tH\t\r", "notes/HIVE.TXT", "notes/HIVE.TXT\n"},
        {"hidden names only when asked for", "\t\t.\t\r", ".hidden",
         "\nANTS.TXT  BEES.TXT  BEETLES.TXT  notes/\n<prompt>.hidden\n"},
        {"the word before the cursor only", "x an\t\r", "x ANTS.TXT", "x an\b\bANTS.TXT\n"},
        {"no match changes nothing", "zz\t\r", "zz", "zz\n"},
    };
    run_cases(std::begin(cases), std::end(cases), true, {});
}

TEST(LineEditor, EndOfInput) {
    // Three ways to an end: Ctrl-D on an empty line, a script that has run out, and Ctrl-D on a
    // line erased back to nothing. On a line with text the same 0x04 deletes instead.
    for (const char* keys : {"\x04", "", "ab\x7f\x7f\x04"}) {
        ScriptedHost host(keys);
        History history;
        LineEditor editor(host, 0x04);
        // No value means the end of input; Enter on an empty line would give an empty string.
        EXPECT_FALSE(editor.read(history, false).has_value()) << visible(keys);
    }
}

}  // namespace
}  // namespace mirdan::terminal
