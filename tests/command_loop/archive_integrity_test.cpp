// The R command on a disk that fills up and under a kill: the save file holds its old bytes,
// or its old bytes and the whole result text after them, never a part of the result.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "base/program_exit.hpp"
#include "command_loop/save_files.hpp"
#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

using mirdan::base::ProgramExit;

namespace mirdan::command_loop {

using base::ProgramExit;

namespace {

using testing::exists;
using testing::read_file;
using testing::ScriptedConsole;
using testing::write_file;

constexpr const char* kFailed = "archive failed: save file not written in full\n";

// Both longer than one buffer of the file layer, so that the copy is written in several blocks.
std::string lines(const char* sentence, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += sentence;
    return text;
}
const std::string kOldSave =
    "older archive.\r\n" + lines("An older sentence of the subject.\r\n", 2500);
const std::string kResult = "The cat sat.\r\n\r\n" + lines(" A dog ran after the cat.\r\n", 3000);

class ArchiveIntegrity : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        write_file("LOOK.AT", kResult);
    }
    RunState state;
};

// Where the disk fills up or the program is killed: in the save file's old bytes, at their
// end, in the result text, at its last byte.
const long kBudgets[] = {
    0, 1, 5000, static_cast<long>(kOldSave.size()) - 1, static_cast<long>(kOldSave.size()),
    static_cast<long>(kOldSave.size()) + 1, static_cast<long>(kOldSave.size()) + 70000,
    static_cast<long>(kOldSave.size() + kResult.size()) - 1,
};

TEST_F(ArchiveIntegrity, AFullDiskLeavesTheSaveFileAsItWas) {
    for (long budget : kBudgets) {
        SCOPED_TRACE(budget);
        write_file("$AVE-1T.TMP", kOldSave);
        fault::fail_writes_after("$AVE-1T.TMP", budget);
        ScriptedConsole console;
        EXPECT_FALSE(archive_result(console, state));
        fault::clear();
        EXPECT_BYTES(kFailed, console.output());
        EXPECT_EQ(console.pauses(), 1);
        EXPECT_BYTES(kOldSave, read_file("$AVE-1T.TMP"));
        EXPECT_BYTES(kResult, read_file("LOOK.AT"));
        EXPECT_TRUE(testing::partial_files().empty());
    }
    // The next archive, on a disk with room, appends the whole result once.
    ScriptedConsole console;
    EXPECT_TRUE(archive_result(console, state));
    EXPECT_BYTES(kOldSave + kResult, read_file("$AVE-1T.TMP"));
}

TEST_F(ArchiveIntegrity, AKillLeavesTheSaveFileAsItWas) {
    for (long budget : kBudgets) {
        SCOPED_TRACE(budget);
        write_file("$AVE-1T.TMP", kOldSave);
        fault::end_program_after("$AVE-1T.TMP", budget, SIGKILL);
        ScriptedConsole console;
        int status = 0;
        try {
            archive_result(console, state);
            ADD_FAILURE() << "the archive ran to its end";
        } catch (const ProgramExit& e) {
            status = e.status();
        }
        fault::clear();
        EXPECT_EQ(status, 128 + SIGKILL);
        EXPECT_BYTES(kOldSave, read_file("$AVE-1T.TMP"));
        EXPECT_BYTES(kResult, read_file("LOOK.AT"));
    }
}

// What a killed archive left beside the save file is not taken into the next one.
TEST_F(ArchiveIntegrity, AKilledArchivesLeftoverIsNotArchived) {
    write_file("$AVE-1T.TMP", kOldSave);
    const std::string leftover =
        files::AtomicFile::temporary_name("$AVE-1T.TMP", testing::ended_pid(), 0);
    write_file(leftover, kOldSave + "The cat s");
    ScriptedConsole console;
    EXPECT_TRUE(archive_result(console, state));
    EXPECT_BYTES("..archive done..\r", console.output());
    EXPECT_BYTES(kOldSave + kResult, read_file("$AVE-1T.TMP"));
    EXPECT_TRUE(testing::partial_files().empty());
}

// The save file stays the user's file: under its own case, with its permissions, and through a
// symbolic link the file it leads to, with the link kept.
TEST_F(ArchiveIntegrity, TheSaveFileKeepsItsNameModeAndLink) {
    write_file("subject.sav", "older.\r\n");
    ASSERT_EQ(::chmod("subject.sav", 0600), 0);
    state.save_file.assign("SUBJECT.SAV");
    ScriptedConsole console;
    ASSERT_TRUE(archive_result(console, state));
    EXPECT_BYTES("older.\r\n" + kResult, read_file("subject.sav"));
    EXPECT_FALSE(exists("SUBJECT.SAV"));   // replaced under the name it has
    struct stat st;
    ASSERT_EQ(::stat("subject.sav", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    ASSERT_EQ(::mkdir("texts", 0755), 0);
    write_file("texts/real.sav", "kept.\r\n");
    ASSERT_EQ(::symlink("texts/real.sav", "link.sav"), 0);
    state.save_file.assign("link.sav");
    ASSERT_TRUE(archive_result(console, state));
    struct stat link;
    ASSERT_EQ(::lstat("link.sav", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_BYTES("kept.\r\n" + kResult, read_file("texts/real.sav"));
}

}  // namespace
}  // namespace mirdan::command_loop
