// The N command's two line reads and the R command's append of LOOK.AT to the save file.
#include "command_loop/save_files.hpp"

#include <unistd.h>

#include <string>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::command_loop {

using base::EndOfInput;

namespace {

using testing::bytes;
using testing::exists;
using testing::read_file;
using testing::ScriptedConsole;
using testing::write_file;

// Checks how two typed lines become the save and note file names, and how the result text is added
// to the save file. Both calls work on a RunState: naming stores the two names there, and
// archiving takes its target from the save file name, so the archive tests assign that field
// directly instead of typing it. Tests that assign nothing rely on the default names of a fresh
// RunState. Archive outcomes are judged by the return value, the console text and, in most tests,
// the pauses and the file contents.
constexpr const char* kPrompts =
    "\nenter save file name for subject area text\n"
    "\nenter note file name for subject area references\n";

class NameSaveFilesTest : public testing::TempDirTest {};

struct NamingCase {
    const char* what;
    std::string input;
    std::string save_file;
    std::string note_file;
    // Input bytes still waiting after both answers; 0 means that the second line was consumed to
    // its end, line feed included.
    std::size_t left_unread;
};

// Words after the first are dropped with their line, as in "two words". The last row differs: the
// first read stops after 49 characters, so the second begins at TAIL and takes it as the note file
// name, and the 5 bytes left are "next" and its line feed.
const NamingCase kNamingCases[] = {
    {"both names changed", "subject.sav\nsubject.not\n", "subject.sav", "subject.not", 0},
    {"empty lines keep the old names", "\n\n", "$AVE-1T.TMP", "$AVE-1T.---", 0},
    {"lines of blanks keep the old names", "   \n \t \n", "$AVE-1T.TMP", "$AVE-1T.---", 0},
    {"first word of the line", "  two words\n\tnotes.txt more\n", "two", "notes.txt", 0},
    {"one changed, one kept", "\nrefs.not\n", "$AVE-1T.TMP", "refs.not", 0},
    {"CR LF line ends", "a.sav\r\nb.not\r\n", "a.sav", "b.not", 0},
    {"the rest of an over-long line answers the next prompt",
     std::string(49, 'S') + "TAIL rest\nnext\n", std::string(49, 'S'), "TAIL", 5},
};

TEST_F(NameSaveFilesTest, NamesFromLineReads) {
    for (const NamingCase& c : kNamingCases) {
        SCOPED_TRACE(c.what);
        ScriptedConsole console(c.input);
        // Each row needs a new state, or a name kept from the row before would be taken for a
        // default.
        RunState state;
        name_save_files(console, state);
        EXPECT_EQ(state.save_file.view(), c.save_file);
        EXPECT_EQ(state.search.names.note_file.view(), c.note_file);
        EXPECT_EQ(console.unread(), c.left_unread);
        EXPECT_BYTES(kPrompts, console.output());
    }
}

TEST_F(NameSaveFilesTest, NamingTouchesNoFile) {
    ScriptedConsole console("first.sav\n  second.not  \n");
    RunState state;
    name_save_files(console, state);
    // Naming touches no file.
    EXPECT_FALSE(exists("first.sav"));
    EXPECT_FALSE(exists("second.not"));
}

// The input holds one line, so the second prompt throws. The save file name is already stored by
// then and stays changed, while the note file keeps its default: the two names are not applied as
// a pair.
TEST_F(NameSaveFilesTest, EndOfInputAtAPromptUnwinds) {
    ScriptedConsole console("only.sav\n");
    RunState state;
    EXPECT_THROW(name_save_files(console, state), EndOfInput);
    EXPECT_EQ(state.save_file.view(), "only.sav");
    EXPECT_EQ(state.search.names.note_file.view(), "$AVE-1T.---");
}

class ArchiveTest : public testing::TempDirTest {
protected:
    // The test framework builds a new fixture for each test, so output, pauses and names start
    // afresh.
    ScriptedConsole console;
    RunState state;
};

// Each call adds the whole result after what the save file holds, so the older line comes first
// and two copies follow. The result text itself is left as it was.
TEST_F(ArchiveTest, ArchivingTwiceAppendsTheResultTextTwice) {
    const std::string result = "The cat sat.\r\n\r\nA dog ran.\r\n";
    write_file("LOOK.AT", result);
    write_file("$AVE-1T.TMP", "older.\r\n");
    EXPECT_TRUE(archive_result(console, state));
    EXPECT_TRUE(archive_result(console, state));
    EXPECT_BYTES("older.\r\n" + result + result, read_file("$AVE-1T.TMP"));
    EXPECT_BYTES("..archive done..\r..archive done..\r", console.output());
    EXPECT_EQ(console.pauses(), 2);
    EXPECT_BYTES(result, read_file("LOOK.AT"));
}

// The pair 0d 0a and the lone 0d pass unchanged, but the lone 0a after 63 comes out as 0d 0a. The
// copy ends before 1a, so neither that byte nor the tail behind it reaches the save file.
TEST_F(ArchiveTest, CopyKeepsLineEndsAndStopsAtCtrlZ) {
    write_file("LOOK.AT", bytes("61 0d 0a 62 0d 63 0a 1a 74 61 69 6c 0d 0a"));
    state.save_file.assign("subject.sav");
    EXPECT_TRUE(archive_result(console, state));
    EXPECT_BYTES(bytes("61 0d 0a 62 0d 63 0d 0a"), read_file("subject.sav"));
}

// An empty result still counts as archived, unlike a missing one, which returns false.
TEST_F(ArchiveTest, EmptyResultTextCreatesAnEmptySaveFile) {
    write_file("LOOK.AT", "");
    EXPECT_TRUE(archive_result(console, state));
    EXPECT_TRUE(exists("$AVE-1T.TMP"));
    EXPECT_BYTES("", read_file("$AVE-1T.TMP"));
    EXPECT_BYTES("..archive done..\r", console.output());
}

TEST_F(ArchiveTest, MissingResultTextIsNothingToSave) {
    EXPECT_FALSE(archive_result(console, state));
    EXPECT_BYTES("nothing to save\n", console.output());
    EXPECT_EQ(console.pauses(), 1);
    // The save file was opened for appending before the test, so it is left behind empty.
    EXPECT_TRUE(exists("$AVE-1T.TMP"));
    EXPECT_BYTES("", read_file("$AVE-1T.TMP"));
}

// The archive does not create the missing directory; it gives up with the result text untouched.
TEST_F(ArchiveTest, SaveFileThatCannotBeCreated) {
    write_file("LOOK.AT", "kept.\r\n");
    state.save_file.assign("missing-directory/subject.sav");
    EXPECT_FALSE(archive_result(console, state));
    EXPECT_BYTES("unable to open save file\n", console.output());
    EXPECT_EQ(console.pauses(), 1);
    EXPECT_BYTES("kept.\r\n", read_file("LOOK.AT"));
}

// The result is 103 bytes, more than the 10 given to the fault, so the copy cannot be completed.
// The failure message must then be the whole output, with no "done" beside it.
TEST_F(ArchiveTest, WriteErrorIsReportedInsteadOfDone) {
    write_file("LOOK.AT", std::string(100, 'x') + ".\r\n");
    fault::FailingWrites failing("$AVE-1T", 10);
    EXPECT_FALSE(archive_result(console, state));
    EXPECT_BYTES("archive failed: save file not written in full\n", console.output());
    EXPECT_EQ(console.pauses(), 1);
}

// The save file named as the result text, under any case, through a path or a link: reading
// LOOK.AT while appending to it doubled it (and past one buffer of it never ended). The archive
// says so in one line and copies nothing; the loop then redraws the menu.
TEST_F(ArchiveTest, ASaveFileThatIsTheResultTextIsRefused) {
    std::string result = "The cat sat.\r\n\r\n";
    // 600 lines of 12 bytes after the first 16 give 7,216 bytes, so the refusal is tested on more
    // than a tiny file.
    for (int i = 0; i < 600; ++i) result += "A dog ran.\r\n";
    for (const char* name : {"LOOK.AT", "look.at", "./LOOK.AT", "LINK.AT"}) {
        write_file("LOOK.AT", result);
        ASSERT_EQ(::link("LOOK.AT", "LINK.AT"), 0);
        // This console hides the fixture's, so that each name is judged on its own output and a
        // pause count of 1.
        ScriptedConsole console;
        state.save_file.assign(name);
        EXPECT_FALSE(archive_result(console, state)) << name;
        EXPECT_BYTES("save file is the result file: nothing archived\n", console.output()) << name;
        EXPECT_EQ(console.pauses(), 1) << name;
        EXPECT_BYTES(result, read_file("LOOK.AT")) << name;
        // The link has to go before the next round, because link() fails when the new name already
        // exists.
        ASSERT_EQ(::unlink("LINK.AT"), 0);
    }
}

}  // namespace
}  // namespace mirdan::command_loop
