// The N command refuses a note file that a search would delete, rename, replace or append
// into: the result files, the search's indexes, the save file and the listed texts, under any
// case, through any path and through links. The old note file name stays.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "command_loop/save_files.hpp"
#include "files/file.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {
namespace {

using testing::ScriptedConsole;
using testing::write_file;

constexpr const char* kPrompts =
    "\nenter save file name for subject area text\n"
    "\nenter note file name for subject area references\n";
constexpr const char* kRefused =
    "note file cannot be a result, save, index or listed file: old name kept\n";

class NoteFileNames : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(::mkdir("texts", 0755), 0);
        write_file("A.TXT", "The cat sat.");
        write_file("texts/B.TXT", "A dog ran.");
        write_file("LOOK.AT", "result\r\n");
        ASSERT_EQ(::link("A.TXT", "HARD.LNK"), 0);
        ASSERT_EQ(::symlink("LOOK.AT", "soft.lnk"), 0);
    }
    // One N with the two answers, the note file name set to subject.not before it.
    std::string name_note_file(ScriptedConsole& console) {
        state.search.files[0].assign("A.TXT");
        state.search.files[1].assign("texts/B.TXT");
        state.search.file_count = 2;
        state.search.names.note_file.assign("subject.not");
        name_save_files(console, state);
        return std::string(state.search.names.note_file.view());
    }
    RunState state;
};

struct NameCase {
    const char* what;
    const char* answers;
};

const NameCase kRefusedNames[] = {
    {"the result text", "\nLOOK.AT\n"},
    {"the result text in another case", "\nlook.at\n"},
    {"the result text through a path", "\n./texts/../Look.At\n"},
    {"the result text through a symbolic link", "\nsoft.lnk\n"},
    {"the previous result, missing", "\nlook.las\n"},
    {"the temporary result, missing", "\n$temp$.$-$\n"},
    {"the result text's index", "\nLOOK.HSH\n"},
    {"the results index", "\n$t-e-m-p.hsh\n"},
    {"the default save file", "\n$AVE-1T.TMP\n"},
    {"the save file named in the same N", "subject.sav\nSUBJECT.SAV\n"},
    {"a listed text", "\nA.TXT\n"},
    {"a listed text in another case, after blanks", "\n  a.txt more\n"},
    {"a listed text through a hard link", "\nHARD.LNK\n"},
    {"a listed text in a folder", "\ntexts/b.txt\n"},
    {"a listed text's index", "\na.hsh\n"},
    {"the index of a listed text in a folder", "\ntexts/B.HSH\n"},
};

TEST_F(NoteFileNames, ANameTheSearchWritesIsRefusedAndTheOldOneKept) {
    for (const NameCase& c : kRefusedNames) {
        SCOPED_TRACE(c.what);
        ScriptedConsole console(c.answers);
        EXPECT_EQ(name_note_file(console), "subject.not");
        EXPECT_BYTES(std::string(kPrompts) + kRefused, console.output());
        EXPECT_EQ(console.pauses(), 1);
        EXPECT_EQ(console.unread(), 0u);
    }
}

const NameCase kAcceptedNames[] = {
    {"a new name", "\nrefs.not\n"},
    {"a name that only starts like the result text", "\nLOOK.ATX\n"},
    {"a listed text's name with more after it", "\nA.TXT.not\n"},
    {"the result text's name in another folder", "\ntexts/LOOK.AT\n"},
    {"the old save file once another is named", "other.sav\n$AVE-1T.TMP\n"},
    {"an empty line", "\n\n"},
};

// An accepted name is taken as it always was: the prompts alone, no pause.
TEST_F(NoteFileNames, OtherNamesAreTakenAsTyped) {
    for (const NameCase& c : kAcceptedNames) {
        SCOPED_TRACE(c.what);
        ScriptedConsole console(c.answers);
        std::string answers(c.answers);
        std::string typed = answers.substr(answers.find('\n') + 1);
        typed.pop_back();
        EXPECT_EQ(name_note_file(console), typed.empty() ? "subject.not" : typed);
        EXPECT_BYTES(kPrompts, console.output());
        EXPECT_EQ(console.pauses(), 0);
    }
}

// N refuses a save file that is the note file, by name in any case or by identity, as it
// refuses the reverse: R would have written sentences into the note file.
TEST_F(NoteFileNames, ASaveFileThatIsTheNoteFileIsRefusedAndTheOldOneKept) {
    write_file("subject.not", " A.TXT 0 83 \r\n");
    ASSERT_EQ(::symlink("subject.not", "notes.lnk"), 0);
    const NameCase cases[] = {
        {"the note file, the note answer empty", "subject.not\n\n"},
        {"the note file in another case", "SUBJECT.NOT\n\n"},
        {"the note file through a link", "notes.lnk\n\n"},
        {"the note file through a path", "./texts/../subject.not\n\n"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        state.save_file.assign("$AVE-1T.TMP");
        ScriptedConsole console(c.answers);
        const std::string note = name_note_file(console);
        EXPECT_EQ(state.save_file.view(), "$AVE-1T.TMP");
        EXPECT_FALSE(files::names_one_file(state.save_file.view(), note));
        EXPECT_NE(console.output().find("save file cannot be the note file: old name kept\n"),
                  std::string::npos)
            << testing::visible(console.output());
        EXPECT_GE(console.pauses(), 1);
    }
}

}  // namespace
}  // namespace mirdan::command_loop
