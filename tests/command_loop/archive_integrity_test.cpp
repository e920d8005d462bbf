// The R command on a disk that fills up and under a kill: the save file holds its old bytes,
// or its old bytes and the whole result text after them, never a part of the result.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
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

// The archive is a new file that takes the save file's name: it gets the save file's owner
// and group (root may give them), not the archiving user's.
TEST_F(ArchiveIntegrity, TheSaveFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file another user's owner needs root";
    write_file("subject.sav", "older.\r\n");
    ASSERT_EQ(::chown("subject.sav", 65534, 65534), 0);
    state.save_file.assign("subject.sav");
    ScriptedConsole console;
    ASSERT_TRUE(archive_result(console, state));
    struct stat st;
    ASSERT_EQ(::stat("subject.sav", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// A save file reached through a link to a name of 254 bytes: its temporary's name is cut to
// fit, and the archive is made. It used to fail: the temporary's name was too long.
TEST_F(ArchiveIntegrity, ASaveFileOfALongNameIsArchived) {
    const std::string long_name = std::string(250, 's') + ".sav";
    write_file(long_name, "older.\r\n");
    ASSERT_EQ(::symlink(long_name.c_str(), "link.sav"), 0);
    state.save_file.assign("link.sav");
    ScriptedConsole console;
    ASSERT_TRUE(archive_result(console, state)) << testing::visible(console.output());
    EXPECT_BYTES("older.\r\n" + kResult, read_file(long_name));
    EXPECT_TRUE(testing::partial_files().empty());
    // Its leftover is told as any other's, by the name cut the same way.
    const std::string leftover =
        files::AtomicFile::temporary_name(long_name, testing::ended_pid(), 0);
    ASSERT_LE(leftover.size(), 255u);
    write_file(leftover, "half");
    ASSERT_TRUE(archive_result(console, state));
    EXPECT_FALSE(exists(leftover));
}

// A save file the user may write, in a folder the user may not: the archive names the folder
// and why, before it copies anything. It used to say only "unable to open save file".
TEST_F(ArchiveIntegrity, AFolderThatCannotBeWrittenIsNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "running as a second user (nobody) needs root";
    ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir("group", 0755), 0);
    write_file("group/subject.sav", "older.\r\n");
    ASSERT_EQ(::chown("group/subject.sav", 65534, 65534), 0);
    ASSERT_EQ(::chmod("LOOK.AT", 0644), 0);
    state.save_file.assign("group/subject.sav");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(97);
        ScriptedConsole console;
        bool made = archive_result(console, state);
        const std::string& said = console.output();
        if (::write(out[1], said.data(), said.size()) < 0) ::_exit(98);
        ::_exit(made ? 1 : 0);
    }
    ::close(out[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 97) GTEST_SKIP() << "root here cannot become another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_BYTES("archive needs to write in group: Permission denied\n", said);
    EXPECT_BYTES("older.\r\n", read_file("group/subject.sav"));
}

}  // namespace
}  // namespace mirdan::command_loop
