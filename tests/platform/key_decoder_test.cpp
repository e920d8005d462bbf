// Bytes of a terminal into keys, and keys into edited lines: both driven by scripted bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/key_decoder.hpp"
#include "platform/line_editor.hpp"
#include "support/test_support.hpp"

namespace mirdan {
namespace {

using testing::visible;

// 0xFF in a script stands for a moment with nothing typed: a read waiting with a timeout times
// out there (a read without one skips it).
class ScriptedBytes : public ByteSource {
public:
    explicit ScriptedBytes(std::string script) : script_(std::move(script)) {}
    // A negative timeout waits without limit. For the script ESC, 0xFF, b, a timed read after ESC
    // consumes the 0xFF and reports a timeout, and the following read gives b.
    int next_byte(int timeout_ms) override {
        while (pos_ < script_.size() && script_[pos_] == '\xff') {
            ++pos_;
            if (timeout_ms >= 0) return kTimedOut;
        }
        // The position stays at the end, so every later read reports the end again.
        if (pos_ == script_.size()) return kEnd;
        // Without the cast, 0xc3 would come out as -61 where char is signed.
        return static_cast<unsigned char>(script_[pos_++]);
    }

private:
    std::string script_;
    std::size_t pos_ = 0;
};

// The names end and end_of_input share the text "end", which cannot confuse a result because
// keys_of stops before it names the latter. Leaving out a default lets a compiler warn about a key
// type that is not listed.
const char* type_name(KeyType t) {
    switch (t) {
    case KeyType::byte: return "byte";
    case KeyType::character: return "character";
    case KeyType::escape: return "escape";
    case KeyType::up: return "up";
    case KeyType::down: return "down";
    case KeyType::right: return "right";
    case KeyType::left: return "left";
    case KeyType::home: return "home";
    case KeyType::end: return "end";
    case KeyType::del: return "del";
    case KeyType::other: return "other";
    case KeyType::end_of_input: return "end";
    }
    return "?";
}

// Every key of a script as "type:bytes", to the end of input.
std::string keys_of(const std::string& script) {
    ScriptedBytes bytes(script);
    KeyDecoder decoder(bytes);
    std::string out;
    for (Key k = decoder.next_key(); k.type != KeyType::end_of_input; k = decoder.next_key())
        out += std::string(type_name(k.type)) + ":" + visible(k.bytes) + " ";
    return out;
}

TEST(KeyDecoder, EachKeyOfATerminalIsOneKey) {
    // Literals are split where a letter follows a hex escape: "\xff" "b" written as one would be
    // read as the single escape \xffb. The expected text holds the raw bytes of each key too, so a
    // modified arrow is still "right" but keeps its whole sequence.
    struct Case { const char* name; std::string script; std::string keys; };
    const Case cases[] = {
        {"letters and controls", "b\r\x7f", "byte:b byte:\\r byte:\\x7f "},
        {"arrows, CSI and SS3", "\x1b[A\x1b[B\x1bOC\x1bOD", "up:\\e[A down:\\e[B right:\\eOC left:\\eOD "},
        {"home and end in four spellings", "\x1b[H\x1b[1~\x1bOF\x1b[4~", "home:\\e[H home:\\e[1~ end:\\eOF end:\\e[4~ "},
        {"delete, a modified arrow", "\x1b[3~\x1b[1;5C", "del:\\e[3~ right:\\e[1;5C "},
        {"function keys", "\x1bOP\x1b[15~", "other:\\eOP other:\\e[15~ "},
        {"ESC alone, then a letter", "\x1b\xff" "b", "escape:\\e byte:b "},
        {"ESC alone at the end", "\x1b", "escape:\\e "},
        {"ESC with a key", "\x1b" "b", "other:\\eb "},
        {"a sequence cut by a timeout", "\x1b[1\xff" "b", "other:\\e[1 byte:b "},
        {"a control byte ends a cut sequence and stays a key", "\x1b[\r", "other:\\e[ byte:\\r "},
        {"UTF-8 of two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x9d",
         "character:\\xc3\\xa9 character:\\xe2\\x82\\xac character:\\xf0\\x9f\\x90\\x9d "},
        {"a cut UTF-8 character gives up the byte after it", "\xc3q", "other:\\xc3 byte:q "},
        {"a stray continuation byte", "\x80q", "other:\\x80 byte:q "},
        {"bracketed-paste markers are passed over", "\x1b[200~ab\x1b[201~c", "byte:a byte:b byte:c "},
    };
    // Each row gets its own decoder through keys_of, so bytes left over from a cut sequence cannot
    // reach the next row.
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.script), c.keys) << c.name;
}

// The editor's host: keys from a script, the screen recorded, a fixed directory.
class ScriptedHost : public LineEditorHost {
public:
    // The editor gets its keys through the real decoder, so the rows below are written as terminal
    // bytes and cover both classes together.
    explicit ScriptedHost(std::string script) : bytes_(std::move(script)), decoder_(bytes_) {}
    Key next_key() override { return decoder_.next_key(); }
    void show(std::string_view bytes) override { screen.append(bytes); }
    // The marker makes it visible in the expected screen where the editor asks for its prompt, as
    // it does after listing names.
    void show_prompt_again() override { screen += "<prompt>"; }
    // An unknown folder gives an empty list, which to the editor is the same as a folder without
    // matches.
    std::vector<std::string> directory_names(const std::string& dir) override {
        auto it = directories.find(dir);
        return it == directories.end() ? std::vector<std::string>{} : it->second;
    }
    std::string screen;
    // The keys are the folder texts as the editor passes them: "." for a bare word, "notes/" once
    // the word holds a folder. A name that ends in a slash is a folder, so completion can go on
    // inside it.
    std::map<std::string, std::vector<std::string>> directories = {
        {".", {"./", "../", ".hidden", "BEES.TXT", "BEETLES.TXT", "ANTS.TXT", "notes/"}},
        {"notes/", {"HIVE.TXT"}},
    };

private:
    // Must stay declared before decoder_: members are initialized in the order of declaration, and
    // decoder_ is built from bytes_.
    ScriptedBytes bytes_;
    KeyDecoder decoder_;
};

// One row: the keys typed, the line the editor gives and the bytes it showed (\b moves left).
struct EditCase {
    const char* name;
    std::string keys;
    std::string line;
    // An erased character shows as "\b \b": step left, overwrite with a blank, step left again.
    std::string screen;
};

// Every row starts with a fresh host, history and editor. The earlier answers are given oldest
// first, and complete switches Tab completion on.
void run_cases(const EditCase* begin, const EditCase* end, bool complete, std::vector<std::string> earlier) {
    for (const EditCase* c = begin; c != end; ++c) {
        ScriptedHost host(c->keys);
        History history;
        for (const std::string& e : earlier) history.add(e);
        // 0x04 is Ctrl-D, the key that ends the input on an empty line and deletes under the
        // cursor on any other.
        LineEditor editor(host, 0x04);
        std::optional<std::string> line = editor.read(history, complete);
        // Guards the dereference below; a failure here also ends the remaining rows.
        ASSERT_TRUE(line.has_value()) << c->name;
        EXPECT_EQ(*line, c->line) << c->name;
        EXPECT_EQ(visible(host.screen), visible(c->screen)) << c->name;
    }
}

// The screens follow from redrawing what lies right of the cursor. Typing u into q|een shows
// "ueen" and three steps back; Enter then shows "een" again, so that the line end comes after the
// whole text. Ctrl-U in "junk que|en" steps back 8 columns, writes "en" and 8 blanks, and steps
// back 10.
TEST(LineEditor, EditingKeys) {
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
    // Completion is off for these rows, which is why the Tab among them changes nothing.
    run_cases(std::begin(cases), std::end(cases), false, {});
}

// A lone Esc leaves the prompt wherever the cursor is: the line typed so far is dropped, a line
// end is shown after it, and nothing joins the history.
TEST(LineEditor, EscLeavesThePrompt) {
    for (const char* keys : {"\x1b", "que\x1b", "queen\x1b[D\x1b[D\x1b"}) {
        SCOPED_TRACE(visible(keys));
        History history;
        ScriptedHost host(keys);
        // Esc is the last byte of each script, so the decoder meets the end of input after it and
        // gives a lone escape, not the start of a sequence.
        LineEditor editor(host, 0x04);
        EXPECT_THROW(editor.read(history, false), PromptLeft);
        EXPECT_TRUE(host.screen.ends_with("\n")) << visible(host.screen);
        EXPECT_EQ(history.size(), 0u);
    }
}

TEST(LineEditor, HistoryWalksEarlierAnswersAndBack) {
    // A shorter answer is padded over the longer one: going from queen to wasp takes five steps
    // back, "wasp", one blank over the last n, and one step back.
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
    ScriptedHost host("one\r\rone\rtwo\r");
    LineEditor editor(host, 0x04);
    // The four reads match the four line ends of the script: one, an empty line, one again, two.
    // Here the editor itself adds the answers, where run_cases adds them by hand.
    for (int i = 0; i < 4; ++i) editor.read(history, false);
    ASSERT_EQ(history.size(), 2u) << "empty lines and repeats are not kept";
    EXPECT_EQ(history.at(0), "one");
    EXPECT_EQ(history.at(1), "two");
}

TEST(LineEditor, TabCompletesFileNamesRegardlessOfCase) {
    // The typed part is rewritten only where its case differs: "an" is stepped over and becomes
    // ANTS.TXT, while "no" just gets "tes/" added. For b, the two names agree up to BEE. The
    // entries "./" and "../" are not offered, even after a typed dot.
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
    // In the last script Backspace empties the line again, and Ctrl-D then ends the input just as
    // on an untouched line.
    for (const char* keys : {"\x04", "", "ab\x7f\x7f\x04"}) {
        ScriptedHost host(keys);
        History history;
        LineEditor editor(host, 0x04);
        EXPECT_FALSE(editor.read(history, false).has_value()) << visible(keys);
    }
}

}  // namespace
}  // namespace mirdan
