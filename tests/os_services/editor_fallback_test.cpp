// Which editor the text-file menu starts: VISUAL, EDITOR, `editor` on PATH, ed, each tried
// when the one before cannot be started; stand-in editors log who ran with which arguments.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "os_services/text_file_menu.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "text_file_menu_screen.hpp"

namespace mirdan::os_services {
namespace {

using testing::exists;
using testing::read_file;
using testing::ScopedVariable;
using testing::ScriptedConsole;
using testing::write_file;

// Runs text_file_menu with shell scripts in place of editors and reads from their shared log which
// one ran. The scripts in bin are reached only by full path through VISUAL and EDITOR, those in
// path only through PATH, and the menu works in a third folder, work. Each case sets up scripts,
// log, variables and files afresh, then checks the screen, the pauses, the log and the index.
class EditorFallbackTest : public testing::TempDirTest {
protected:
    // A script that logs its label and its arguments.
    void write_tool(const std::string& path, const std::string& label) {
        write_file(path,
                   "#!/bin/sh\n"
                   "printf '" + label + "' >> \"" + dir() + "/log\"\n"
                   "for a in \"$@\"; do printf ' %s' \"$a\" >> \"" + dir() + "/log\"; done\n"
                   "printf '\\n' >> \"" + dir() + "/log\"\n");
        // Without the execute bits the script could not be started. A failed ASSERT leaves only
        // this helper, not the test that called it.
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    // "@" at the start of a value stands for this test's folder.
    std::string placed(const char* value) {
        // Only a leading @ is replaced, so "@bin/visual -q" keeps its argument and an empty value
        // stays empty.
        std::string text = value;
        if (!text.empty() && text[0] == '@') text.replace(0, 1, dir() + "/");
        return text;
    }
};

TEST_F(EditorFallbackTest, TheFirstEditorThatStartsRunsAndAFailureNamesEveryOneTried) {
    // An unset variable (nullptr) and an empty or blank one are separate cases, and both are
    // passed over. The message names programs without their arguments: "/nonexistent/visual -q"
    // appears without the -q.
    struct Case {
        const char* label;
        const char* visual;            // nullptr: unset
        const char* editor;            // nullptr: unset
        std::vector<const char*> path;   // stand-ins in the only folder on PATH
        const char* ran;               // the log, or "" for nothing
        const char* message;           // after the prompt, or "" for none
    } cases[] = {
        {"VISUAL first", "@bin/visual -q", "@bin/chosen", {"editor", "ed"}, "visual -q NOTES\n", ""},
        {"blank VISUAL: EDITOR", " \t", "@bin/chosen", {"editor", "ed"}, "chosen NOTES\n", ""},
        {"VISUAL cannot start: EDITOR", "/nonexistent/visual", "@bin/chosen", {"editor", "ed"},
         "chosen NOTES\n", ""},
        {"neither set: editor", nullptr, nullptr, {"editor", "ed"}, "editor NOTES\n", ""},
        {"EDITOR empty, editor", nullptr, "", {"editor", "ed"}, "editor NOTES\n", ""},
        {"EDITOR cannot start: editor", nullptr, "/nonexistent/editor", {"editor", "ed"}, "editor NOTES\n", ""},
        {"no editor on PATH: ed", nullptr, nullptr, {"ed"}, "ed NOTES\n", ""},
        {"EDITOR=ed comes before editor", nullptr, "ed", {"editor", "ed"}, "ed NOTES\n", ""},
        {"nothing starts", "/nonexistent/visual -q", "/nonexistent/editor", {}, "",
         "unable to start /nonexistent/visual, /nonexistent/editor, editor or ed\n"},
        {"nothing set, nothing on PATH", nullptr, nullptr, {}, "", "unable to start editor or ed\n"},
        {"ed named twice is tried once", nullptr, "ed", {}, "", "unable to start ed or editor\n"},
    };
    // These relative names need the test's own folder as the working directory, so the folders are
    // made before chdir.
    ASSERT_EQ(mkdir("bin", 0755), 0);
    write_tool(dir() + "/bin/visual", "visual");
    write_tool(dir() + "/bin/chosen", "chosen");
    ASSERT_EQ(mkdir("path", 0755), 0);
    ASSERT_EQ(mkdir("work", 0755), 0);
    ASSERT_EQ(chdir("work"), 0);
    ScopedVariable path("PATH", (dir() + "/path").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both go first, so that a case listing only ed cannot find the editor script of the case
        // before.
        for (const char* tool : {"editor", "ed"}) std::remove((dir() + "/path/" + tool).c_str());
        for (const char* tool : c.path) write_tool(dir() + "/path/" + tool, tool);
        // The scripts append, so an old log would add to this one. Where nothing starts there is
        // no log, and the expected text is empty.
        std::remove((dir() + "/log").c_str());
        ScopedVariable visual("VISUAL", c.visual ? placed(c.visual).c_str() : nullptr);
        ScopedVariable editor("EDITOR", c.editor ? placed(c.editor).c_str() : nullptr);
        write_file("NOTES", "");
        write_file("NOTES.HSH", "index");

        // 2 chooses edit, NOTES answers the prompt and r leaves the menu.
        ScriptedConsole console("2NOTES\nr");
        text_file_menu(console);
        EXPECT_BYTES(std::string(kMenu) + "2enter name of file to edit\n" + c.message + kMenu + "r",
                     console.output());
        // The menu pauses once when it shows the message and not at all when an editor ran.
        EXPECT_EQ(console.pauses(), *c.message ? 1 : 0);
        EXPECT_BYTES(c.ran, read_file(dir() + "/log"));
        // The index goes even in the cases where no editor could be started.
        EXPECT_FALSE(exists("NOTES.HSH"));
    }
}

}  // namespace
}  // namespace mirdan::os_services
