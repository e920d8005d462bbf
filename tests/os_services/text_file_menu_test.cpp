// The text-file menu with a stand-in editor: a shell script that logs its arguments and the
// files it finds, so the tests see what ran, with which name, and what the index removal left.
#include "os_services/text_file_menu.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/program_exit.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "text_file_menu_screen.hpp"

namespace mirdan::os_services {

using base::EndOfInput;

namespace {

using testing::exists;
using testing::read_file;
using testing::ScopedVariable;
using testing::ScriptedConsole;
using testing::write_file;

class TextFileMenuTest : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The folder lies in the working directory, which is why "tools," turns up in the files=
        // lines that the tests expect.
        ASSERT_EQ(mkdir("tools", 0755), 0);
        editor_ = dir() + "/tools/editor";
        write_tool(editor_, "editor");
        // VISUAL is looked at before EDITOR, so a value inherited from the shell that runs the
        // tests would start a real editor in place of the script.
        visual_.emplace("VISUAL", nullptr);
        editor_variable_.emplace("EDITOR", editor_.c_str());
    }
    void TearDown() override {
        // The variables are put back in the reverse order of SetUp, before the base class tears
        // down the folder that EDITOR points into.
        editor_variable_.reset();
        visual_.reset();
        TempDirTest::TearDown();
    }

    // A script that logs its name, its arguments and the files of the working directory, then
    // appends a line to the file named by its last argument.
    void write_tool(const std::string& path, const std::string& label) {
        // The directory listing is logged before the append, so it shows the folder as the menu
        // left it, without the file that the append may create. The bare "for last" loop walks the
        // arguments and leaves the last one in the variable. Exit status 3 stands for an editor
        // that ends with an error.
        write_file(path,
                   "#!/bin/sh\n"
                   "log=\"" + dir() + "/tools/log\"\n"
                   "printf '" + label + " argc=%s\\n' \"$#\" >> \"$log\"\n"
                   "for a in \"$@\"; do printf 'arg=%s\\n' \"$a\" >> \"$log\"; done\n"
                   "printf 'files=%s\\n' \"$(printf '%s,' *)\" >> \"$log\"\n"
                   "[ \"$#\" -gt 0 ] && for last; do :; done && printf 'edited.\\n' >> \"$last\"\n"
                   "exit 3\n");
        // ASSERT_EQ returns from this helper only, so after a failure here the calling test still
        // goes on.
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }

    // The scripts append to the log, so a test that runs the menu several times deletes it before
    // each pass.
    std::string log() { return read_file("tools/log"); }

    std::string editor_;
    // Optional, because the values can be set only in SetUp, once dir() is known, and must end in
    // TearDown rather than with the fixture object.
    std::optional<ScopedVariable> visual_;
    std::optional<ScopedVariable> editor_variable_;
};

TEST_F(TextFileMenuTest, CreateRemovesTheIndexShowsTheCommandLineAndRunsTheEditor) {
    write_file("REPORT.HSH", "stale");
    ScriptedConsole console("1REPORT.TXT\nr");
    text_file_menu(console);
    // The screen names EDLIN, while the log below shows that the program really started is the one
    // in EDITOR.
    EXPECT_BYTES(std::string(kMenu) + "1enter name of file to create\n!\nEDLIN REPORT.TXT\n" + kMenu + "r",
                 console.output());
    // Neither REPORT.HSH nor REPORT.TXT is listed: the index was gone before the editor started,
    // and the menu had not made the text file itself.
    EXPECT_BYTES("editor argc=1\narg=REPORT.TXT\nfiles=tools,\n", log());
    EXPECT_BYTES("edited.\n", read_file("REPORT.TXT"));
    EXPECT_EQ(console.pauses(), 0);   // the editor's exit status is not looked at
}

TEST_F(TextFileMenuTest, CreateOnAnExistingFileRunsNothing) {
    write_file("REPORT.TXT", "old.");
    write_file("REPORT.HSH", "index");
    // The blanks before the name are skipped, the name ends at the next blank and the rest of the
    // line is dropped. The lower-case report.txt finds REPORT.TXT.
    ScriptedConsole console("1  report.txt  rest of line\nR");
    text_file_menu(console);
    EXPECT_BYTES(std::string(kMenu) + "1enter name of file to create\nfile already exists\n" + kMenu + "R",
                 console.output());
    EXPECT_FALSE(exists("tools/log"));
    // The index survives because the check for an existing file comes before the removal.
    EXPECT_BYTES("index", read_file("REPORT.HSH"));
}

// A FIFO (or a device, or a folder) under the name is there too: an editor started on a FIFO
// would wait on it, and MIRDAN with it, for good.
TEST_F(TextFileMenuTest, CreateOnAFifoOrAFolderRunsNothing) {
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        // Comparing with a std::string compares the characters; two plain pointers would compare
        // addresses.
        if (kind == std::string("fifo")) ASSERT_EQ(::mkfifo("PIPE.TXT", 0644), 0);
        else ASSERT_EQ(::mkdir("PIPE.TXT", 0755), 0);
        write_file("PIPE.HSH", "index");
        ScriptedConsole console("1pipe.txt\nR");
        text_file_menu(console);
        EXPECT_BYTES(std::string(kMenu) + "1enter name of file to create\nfile already exists\n" + kMenu + "R",
                     console.output());
        EXPECT_FALSE(exists("tools/log"));
        EXPECT_BYTES("index", read_file("PIPE.HSH"));
        // Takes away a FIFO as well as an empty folder, freeing the name for the second pass.
        std::filesystem::remove("PIPE.TXT");
    }
}

TEST_F(TextFileMenuTest, EditRemovesTheIndexAndRunsTheEditorWithoutEcho) {
    write_file("NOTES", "old.\n");
    write_file("NOTES.HSH", "index");
    ScriptedConsole console("2NOTES\nr");
    text_file_menu(console);
    EXPECT_BYTES(std::string(kMenu) + "2enter name of file to edit\n" + kMenu + "r", console.output());
    // NOTES.HSH is missing from the listing, so the index is removed before the editor starts here
    // too.
    EXPECT_BYTES("editor argc=1\narg=NOTES\nfiles=NOTES,tools,\n", log());
    EXPECT_BYTES("old.\nedited.\n", read_file("NOTES"));
}

TEST_F(TextFileMenuTest, EditOnAMissingFileRunsNothing) {
    write_file("MISSING.HSH", "index");
    ScriptedConsole console("2MISSING.TXT\nr");
    text_file_menu(console);
    EXPECT_BYTES(std::string(kMenu) + "2enter name of file to edit\nfile does not exist\n" + kMenu + "r",
                 console.output());
    EXPECT_FALSE(exists("tools/log"));
    // A name without a text file stops the edit before the index is touched.
    EXPECT_TRUE(exists("MISSING.HSH"));
}

TEST_F(TextFileMenuTest, DeleteRemovesIndexAndFileSilently) {
    write_file("NOTES", "text.");
    write_file("NOTES.HSH", "index");
    write_file("LONGFILENAME1.TXT", "text.");
    write_file("LONGFILENA.HSH", "index");
    write_file("KEPT.TXT", "text.");
    // The index name comes from the part before the dot, cut to ten characters: LONGFILENAME1.TXT
    // has LONGFILENA.HSH. The third name does not exist and passes without a message.
    ScriptedConsole console("3NOTES\n3LONGFILENAME1.TXT\n3NOT-THERE\nr");
    text_file_menu(console);
    const std::string prompt = "enter name of file to delete\n";
    EXPECT_BYTES(std::string(kMenu) + "3" + prompt + kMenu + "3" + prompt + kMenu + "3" + prompt + kMenu + "r",
                 console.output());
    EXPECT_FALSE(exists("NOTES"));
    EXPECT_FALSE(exists("NOTES.HSH"));
    EXPECT_FALSE(exists("LONGFILENAME1.TXT"));
    EXPECT_FALSE(exists("LONGFILENA.HSH"));
    EXPECT_TRUE(exists("KEPT.TXT"));
    EXPECT_FALSE(exists("tools/log"));
}

TEST_F(TextFileMenuTest, OtherKeysRedrawTheMenu) {
    // The line feed after 5 counts as a key of its own, so three unknown keys give three more
    // menus before r.
    ScriptedConsole console("x5\nr");
    text_file_menu(console);
    EXPECT_BYTES(std::string(kMenu) + "x" + kMenu + "5" + kMenu + "\n" + kMenu + "r", console.output());
}

TEST_F(TextFileMenuTest, EndOfInputAtANamePromptUnwinds) {
    // The script stops right after the menu key, so the name prompt is the first read to find no
    // input.
    ScriptedConsole console("1");
    EXPECT_THROW(text_file_menu(console), EndOfInput);
    EXPECT_FALSE(exists("tools/log"));
}

// Names a shell would take apart or act on reach the editor whole, and nothing else runs.
TEST_F(TextFileMenuTest, TypedNameReachesTheEditorAsOneArgument) {
    // The names use ${IFS} where a shell command would have a space, since a typed blank would end
    // the name.
    const char* kNames[] = {
        "it's\"quoted\".txt",
        "$(touch${IFS}INJECTED1);touch${IFS}INJECTED2",
        "`touch${IFS}INJECTED3`|touch${IFS}INJECTED4>INJ5",
    };
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        std::remove((dir() + "/tools/log").c_str());
        ScriptedConsole console("1" + std::string(name) + "\nr");
        text_file_menu(console);
        EXPECT_BYTES("editor argc=1\narg=" + std::string(name) + "\n", log().substr(0, log().find("files=")));
        EXPECT_BYTES("edited.\n", read_file(name));
        // These files would appear in the working directory if a shell had run or redirected any
        // part of a name.
        for (const char* injected : {"INJECTED1", "INJECTED2", "INJECTED3", "INJECTED4", "INJ5"}) {
            EXPECT_FALSE(exists(injected)) << injected;
        }
        std::remove(name);
    }
}

// A name that begins like an option or an editor command reaches the editor as a path.
TEST_F(TextFileMenuTest, NameBeginningWithADashOrPlusIsAPath) {
    for (const char* name : {"-notes.txt", "+!touch${IFS}INJECTED"}) {
        SCOPED_TRACE(name);
        std::remove((dir() + "/tools/log").c_str());
        ScriptedConsole console("1" + std::string(name) + "\nr");
        text_file_menu(console);
        // The screen keeps the name as typed; only the argument gets the "./" in front, so
        // -notes.txt is started as ./-notes.txt and is still the same file.
        EXPECT_NE(console.output().find("!\nEDLIN " + std::string(name) + "\n"), std::string::npos);
        EXPECT_BYTES("editor argc=1\narg=./" + std::string(name) + "\n", log().substr(0, log().find("files=")));
        EXPECT_BYTES("edited.\n", read_file(name));
        std::remove(name);
    }
}

TEST_F(TextFileMenuTest, VisualComesBeforeEditorAndOptionsAreKept) {
    const std::string visual = dir() + "/tools/visual";
    write_tool(visual, "visual");
    // The value is split at runs of blanks and tabs: two spaces and a tab give just -q and +1, and
    // the file name follows as the third argument. The path of the temporary folder must therefore
    // hold no blank.
    ScopedVariable set_visual("VISUAL", (visual + "  -q\t+1").c_str());
    write_file("NOTES", "");
    ScriptedConsole console("2NOTES\nr");
    text_file_menu(console);
    EXPECT_BYTES("visual argc=3\narg=-q\narg=+1\narg=NOTES\nfiles=NOTES,tools,\n", log());
}

// With no editor variable and no `editor` on PATH, the line editor ed.
TEST_F(TextFileMenuTest, WithoutEditorVariablesTheLineEditorEdRuns) {
    ASSERT_EQ(mkdir("tools/path", 0755), 0);
    write_tool(dir() + "/tools/path/ed", "ed");
    ScopedVariable no_editor("EDITOR", "");
    ScopedVariable path("PATH", (dir() + "/tools/path").c_str());
    write_file("NOTES", "");
    ScriptedConsole console("2NOTES\nr");
    text_file_menu(console);
    EXPECT_BYTES("ed argc=1\narg=NOTES\nfiles=NOTES,tools,\n", log());
}

TEST_F(TextFileMenuTest, DirectoryRunsAColumnListing) {
    write_tool(dir() + "/tools/ls", "ls");
    // The folder goes in front of the old PATH so that this ls is found before the system's. The
    // script treats -C as its last argument and so leaves a file of that name in the temporary
    // folder.
    ScopedVariable path("PATH", (dir() + "/tools:" + std::string(std::getenv("PATH"))).c_str());
    ScriptedConsole console("4r");
    text_file_menu(console);
    EXPECT_BYTES(std::string(kMenu) + "4" + kMenu + "r", console.output());
    EXPECT_EQ(log().substr(0, log().find("files=")), "ls argc=1\narg=-C\n");
}

TEST_F(TextFileMenuTest, EditorThatCannotBeStartedIsReported) {
    ScopedVariable missing("EDITOR", "/nonexistent/editor");
    ScopedVariable no_fallback("PATH", (dir() + "/nowhere").c_str());   // neither editor nor ed
    write_file("NOTES", "");
    write_file("NOTES.HSH", "index");
    ScriptedConsole console("2NOTES\nr");
    text_file_menu(console);
    EXPECT_BYTES(std::string(kMenu) + "2enter name of file to edit\n"
                     "unable to start /nonexistent/editor, editor or ed\n" +
                     kMenu + "r",
                 console.output());
    // The one pause belongs to the failed start; an editor that runs and exits with 3 causes none.
    EXPECT_EQ(console.pauses(), 1);
    // The index is removed before the start is tried, so it is gone even though no editor ran.
    EXPECT_FALSE(exists("NOTES.HSH"));
}

TEST_F(TextFileMenuTest, LongTypedNameIsCutToFortyNineCharacters) {
    const std::string name(60, 'n');
    ScriptedConsole console("1" + name + "\nr");
    text_file_menu(console);
    // Of the 60 characters typed, the 11 beyond the limit are dropped and do not become a second
    // argument.
    EXPECT_BYTES("editor argc=1\narg=" + name.substr(0, 49) + "\n", log().substr(0, log().find("files=")));
}

}  // namespace
}  // namespace mirdan::os_services
