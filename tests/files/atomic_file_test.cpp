// Atomic writers of one name side by side: each has its own temporary, each reads back what
// it wrote, and a killed writer's leftover goes while a running writer's stays.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "support/test_support.hpp"

using mirdan::files::AtomicFile;
using mirdan::files::File;
using mirdan::files::FileKind;
using mirdan::files::FileMode;
using mirdan::files::FileTime;

namespace mirdan {
namespace {

using testing::exists;
using testing::read_file;
using testing::write_file;

class AtomicFileTest : public testing::TempDirTest {};

std::string read_all(File& file) {
    std::string bytes;
    for (int c = file.get(); c >= 0; c = file.get()) bytes += static_cast<char>(c);
    return bytes;
}

// Two writers of BIG.HSH at once (two copies of the program in two folders searching one
// text): the one that commits last holds the name, and each reads back its own bytes. With one
// temporary name for both, the second writer's open removed the first one's file, the first
// commit renamed the second's unfinished file into place and read it, and the second commit
// failed.
TEST_F(AtomicFileTest, TwoWritersOfOneNameEachKeepTheirOwnFile) {
    AtomicFile first, second;
    ASSERT_TRUE(first.open("BIG.HSH", FileKind::binary));
    first.file().write("first ");
    first.file().flush();
    ASSERT_TRUE(second.open("big.hsh", FileKind::binary));
    EXPECT_EQ(testing::partial_files().size(), 2u);
    second.file().write("second, whole");
    File second_read;
    ASSERT_TRUE(second.commit(second_read, FileKind::binary));
    first.file().write("and whole");
    File first_read;
    ASSERT_TRUE(first.commit(first_read, FileKind::binary));
    EXPECT_EQ(read_all(first_read), "first and whole");
    EXPECT_EQ(read_all(second_read), "second, whole");
    // One file under the name in the case the folder first gave it.
    EXPECT_EQ(read_file("big.hsh"), "first and whole");
    EXPECT_FALSE(exists("BIG.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());
}

// The time an index is stamped with is the time it keeps.
TEST_F(AtomicFileTest, ACommitKeepsTheStampItWasGiven) {
    AtomicFile index;
    ASSERT_TRUE(index.open("A.HSH", FileKind::binary));
    index.file().write("index bytes");
    index.stamp_at_commit(FileTime{1600000000, 987654321});
    File reopened;
    ASSERT_TRUE(index.commit(reopened, FileKind::binary));
    EXPECT_EQ(reopened.modified_at_open(), (FileTime{1600000000, 987654321}));
    File again;
    ASSERT_TRUE(again.open("A.HSH", FileMode::read, FileKind::binary));
    EXPECT_EQ(again.modified_at_open(), (FileTime{1600000000, 987654321}));
}

// Leftovers are told by the lock each writer holds on its temporary while it writes, never by
// the pid in its name, which in another pid namespace (a container) or on another host names
// some other process or none. Only names of the exact temporary pattern are ever removed.
TEST_F(AtomicFileTest, OnlyTheUnlockedTemporariesOfThePatternAreRemoved) {
    const long ended = testing::ended_pid();
    const std::string abandoned = AtomicFile::temporary_name("bees.hsh", ended, 0);
    const std::string running = AtomicFile::temporary_name("BEES.HSH", ended, 3);
    write_file(abandoned, "half of an index");
    write_file("elsewhere.txt", "a user's text");
    ASSERT_EQ(::symlink("elsewhere.txt", AtomicFile::temporary_name("BEES.HSH", ended, 5).c_str()), 0);
    const char* kept[] = {
        "BEES.HSH.partial",      "bees.hsh.PARTIAL",     "BEES.HSH.notes",
        "BEES.HSH.7-x.partial",  "BEES.HSH.-3.partial",  "BEES.HSH.12-.partial",
        "BEES.HSH.12-3.PARTIAL", "BEES.HSH12-3.partial", "BEES.HSHX.12-3.partial",
        "XBEES.HSH.12-3.partial", "BEES.HSH.12-3.partial.txt", "BEES.HSH.1 2-3.partial",
    };
    for (const char* name : kept) write_file(name, "a file of the user's");
    testing::HeldLock writer(running);
    ASSERT_TRUE(writer.held());
    AtomicFile index;
    ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
    EXPECT_FALSE(exists(abandoned));
    EXPECT_TRUE(exists(running));
    for (const char* name : kept) EXPECT_EQ(read_file(name), "a file of the user's") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(AtomicFile::temporary_name("BEES.HSH", ended, 5)));
    EXPECT_EQ(read_file("elsewhere.txt"), "a user's text");
    index.file().write("whole");
    ASSERT_TRUE(index.commit());
    EXPECT_EQ(read_file("BEES.HSH"), "whole");
}

// A writer's own temporary is locked while it writes, so that another copy's clean-up keeps
// it; the lock goes with the temporary.
TEST_F(AtomicFileTest, AWriterHoldsALockOnItsTemporaryWhileItWrites) {
    AtomicFile index;
    ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
    const std::vector<std::string> temporaries = testing::partial_files();
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_FALSE(testing::HeldLock(temporaries[0]).held());
    AtomicFile other;
    ASSERT_TRUE(other.open("BEES.HSH", FileKind::binary));
    EXPECT_TRUE(exists(temporaries[0]));
    other.file().write("other");
    ASSERT_TRUE(other.commit());
    index.file().write("whole");
    ASSERT_TRUE(index.commit());
    EXPECT_EQ(read_file("BEES.HSH"), "whole");
}

// A writer in another pid namespace (a container sharing the folder) names its temporary with
// a pid that, seen from here, belongs to no process: its lock, not its pid, keeps it from this
// namespace's clean-up. Its temporary used to be deleted under it, and its build failed.
TEST_F(AtomicFileTest, ALiveWriterInAnotherPidNamespaceKeepsItsTemporary) {
    if (::geteuid() != 0) GTEST_SKIP() << "a pid namespace of its own needs root";
    const long ended = testing::ended_pid();
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        if (::unshare(CLONE_NEWPID) != 0) ::_exit(97);
        pid_t first = ::fork();   // pid 1 of the new namespace
        if (first == 0) {
            // The writer gets, in the new namespace, the number of the process that ended here.
            FILE* last = std::fopen("/proc/sys/kernel/ns_last_pid", "w");
            if (!last || std::fprintf(last, "%ld", ended - 1) < 0 || std::fclose(last) != 0) ::_exit(96);
            pid_t writer = ::fork();
            if (writer == 0) {
                AtomicFile index;
                if (!index.open("BIG.HSH", FileKind::binary)) ::_exit(95);
                const long pid = static_cast<long>(::getpid());
                if (::write(ready[1], &pid, sizeof pid) != sizeof pid) ::_exit(94);
                char c = 0;
                if (::read(go[0], &c, 1) < 0) ::_exit(94);
                index.file().write("the writer's index");
                ::_exit(index.commit() ? 0 : 93);
            }
            int status = 0;
            ::waitpid(writer, &status, 0);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 92);
        }
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 92);
    }
    ::close(ready[1]);
    ::close(go[0]);
    long writer_pid = 0;
    const bool started = ::read(ready[0], &writer_pid, sizeof writer_pid) == sizeof writer_pid;
    ::close(ready[0]);
    if (!started) {
        ::close(go[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
        GTEST_SKIP() << "no writer could be started in a pid namespace of its own (status "
                     << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    }
    const std::string theirs = AtomicFile::temporary_name("BIG.HSH", writer_pid, 0);
    EXPECT_EQ(writer_pid, ended);
    EXPECT_TRUE(exists(theirs));
    // Another copy's build, here, where that pid has ended.
    AtomicFile index;
    ASSERT_TRUE(index.open("BIG.HSH", FileKind::binary));
    EXPECT_TRUE(exists(theirs));
    index.file().write("this copy's index");
    ASSERT_TRUE(index.commit());
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file("BIG.HSH"), "the writer's index");
    EXPECT_TRUE(testing::partial_files().empty());
}

}  // namespace
}  // namespace mirdan
