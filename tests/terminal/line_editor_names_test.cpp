// Names from a folder on the screen: control bytes shown escaped, never written raw, and a
// name completed into a line only up to its first control byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_names.hpp"
#include "support/test_support.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/line_editor.hpp"

using mirdan::base::first_control;
using mirdan::base::shown_name;
using mirdan::terminal::ByteSource;
using mirdan::terminal::History;
using mirdan::terminal::Key;
using mirdan::terminal::KeyDecoder;
using mirdan::terminal::LineEditor;
using mirdan::terminal::LineEditorHost;

namespace mirdan {
namespace {

using testing::visible;

// A control byte is shown as ^ and the byte plus 0x40, so 0x1b gives ^[ and 0x07 gives ^G; DEL is
// ^?. A C1 control takes two bytes in UTF-8 and gets M- in front: \xc2\x9b is 0x9b, less 0x80 is
// 0x1b, hence M-^[.
TEST(ShownName, ControlsInCaretFormEverythingElseAsIs) {
    struct Case { const char* name; std::string raw; std::string shown; std::size_t first; };
    const std::size_t none = std::string_view::npos;
    // first counts bytes of the raw name and points at the lead byte of a C1 pair, so "x\xc2\x9b"
    // gives 1. \xc2\xa0 lies just past the last C1 control, \xc2\x9f, and stays as it is.
    const Case cases[] = {
        {"plain", "BEES.TXT", "BEES.TXT", none},
        {"a title command", "a\x1b]2;x\x07.txt", "a^[]2;x^G.txt", 1},
        {"line ends, tab, DEL", "\r\n\t\x7f", "^M^J^I^?", 0},
        {"the first and last control byte", std::string("\x01\x1f", 2), "^A^_", 0},
        {"a UTF-8 C1 control (CSI)", "x\xc2\x9b" "31m", "xM-^[31m", 1},
        {"the first and last C1", "\xc2\x80\xc2\x9f", "M-^@M-^_", 0},
        {"UTF-8 letters and a no-break space stay", "caf\xc3\xa9\xc2\xa0", "caf\xc3\xa9\xc2\xa0", none},
        {"a lead byte at the end stays", "x\xc2", "x\xc2", none},
    };
    for (const Case& c : cases) {
        // Both sides go through visible(), so a failing row prints escapes and not raw control
        // bytes.
        EXPECT_EQ(visible(shown_name(c.raw)), visible(c.shown)) << c.name;
        EXPECT_EQ(first_control(c.raw), c.first) << c.name;
    }
}

// Gives the script byte by byte and then kEnd on each further call. The argument is ignored, so no
// byte, \xff included, stands for a timeout here.
class Keys : public ByteSource {
public:
    explicit Keys(std::string script) : script_(std::move(script)) {}
    int next_byte(int) override {
        // Through unsigned char, so that \xc2 arrives as 194 and not as a negative number where
        // char is signed.
        return pos_ == script_.size() ? kEnd : static_cast<unsigned char>(script_[pos_++]);
    }

private:
    std::string script_;
    std::size_t pos_ = 0;
};

// The editor's host with one folder of the names a test gives.
class FolderHost : public LineEditorHost {
public:
    // decoder_ reads from keys_, so keys_ has to be declared before it: members are initialised in
    // the order of their declaration.
    FolderHost(std::string keys, std::vector<std::string> names)
        : keys_(std::move(keys)), decoder_(keys_), names_(std::move(names)) {}
    Key next_key() override { return decoder_.next_key(); }
    void show(std::string_view bytes) override { screen.append(bytes); }
    void show_prompt_again() override { screen += "<prompt>"; }
    // The editor asks for "." when the word typed names no folder; other folders are empty here.
    std::vector<std::string> directory_names(const std::string& dir) override {
        return dir == "." ? names_ : std::vector<std::string>{};
    }
    std::string screen;

private:
    Keys keys_;
    KeyDecoder decoder_;
    std::vector<std::string> names_;
};

TEST(LineEditor, TabNeverPutsAControlByteOfANameIntoTheLine) {
    struct Case {
        const char* name;
        std::vector<std::string> folder;
        std::string keys;
        std::string line;
        std::string screen;
    };
    // In the first row Tab extends "ti" to "title" and stops before the ESC at byte 5. The second
    // Tab can add nothing, so it lists the name escaped and shows the prompt and the line again.
    // In the caf row the two names also share the byte \xc3, but that is half a character, so the
    // line ends at "caf".
    const Case cases[] = {
        {"a title command: completed up to it, listed escaped",
         {"title\x1b]2;pwned\x07.txt", "notes.txt"}, "ti\t\t\r", "title",
         "title\ntitle^[]2;pwned^G.txt\n<prompt>title\n"},
        {"a C1 control in UTF-8", {"csi\xc2\x9b" "31m.txt"}, "c\t\t\r", "csi", "csi\ncsiM-^[31m.txt\n<prompt>csi\n"},
        {"the control right after the typed part: listed only", {"\x1b[2Jclear"}, "\t\t\r", "",
         "\n^[[2Jclear\n<prompt>\n"},
        {"DEL", {"del\x7f" "ete"}, "d\t\t\r", "del", "del\ndel^?ete\n<prompt>del\n"},
        {"several, one escaped in the list", {"BEES.TXT", "BE\x1b" "ES", "ANTS"}, "b\t\t\r", "BE",
         "b\bBE\nBE^[ES  BEES.TXT\n<prompt>BE\n"},
        {"two names that part inside a character: never cut in two",
         {"caf\xc3\xa9.txt", "caf\xc3\xa8.txt"}, "c\t\r", "caf", "caf\n"},
        {"a name with a control that does not fit the typed part is passed over",
         {"BEES.TXT", "B\x1b"}, "be\t\r", "BEES.TXT", "be\b\bBEES.TXT\n"},
    };
    for (const Case& c : cases) {
        FolderHost host(c.keys, c.folder);
        History history;
        LineEditor editor(host, 0x04);
        std::optional<std::string> line = editor.read(history, true);
        // Must stop the test here: the next checks dereference line, which is undefined for an
        // empty optional.
        ASSERT_TRUE(line.has_value()) << c.name;
        EXPECT_EQ(visible(*line), visible(c.line)) << c.name;
        EXPECT_EQ(visible(host.screen), visible(c.screen)) << c.name;
    }
}

}  // namespace
}  // namespace mirdan
