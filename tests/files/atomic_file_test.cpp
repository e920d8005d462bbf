// Atomic writers of one name side by side: each has its own temporary, each reads back what
// it wrote, and a killed writer's leftover goes while a running writer's stays.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

// A process that has ended left its temporary behind: the next writer removes it. A running
// process's temporary (here pid 1's, which always runs) is some writer's work in progress.
TEST_F(AtomicFileTest, OnlyTheLeftoversOfEndedWritersAreRemoved) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string ended = AtomicFile::temporary_name("bees.hsh", child, 0);
    const std::string running = AtomicFile::temporary_name("BEES.HSH", 1, 3);
    write_file(ended, "half of an index");
    write_file(running, "another writer's");
    write_file("BEES.HSH.notes", "a file of the user's");
    write_file("BEES.HSH.7-x.partial", "not a temporary's name");
    AtomicFile index;
    ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
    EXPECT_FALSE(exists(ended));
    EXPECT_TRUE(exists(running));
    EXPECT_TRUE(exists("BEES.HSH.notes"));
    EXPECT_TRUE(exists("BEES.HSH.7-x.partial"));
    index.file().write("whole");
    ASSERT_TRUE(index.commit());
    EXPECT_EQ(read_file("BEES.HSH"), "whole");
}

}  // namespace
}  // namespace mirdan
