// What the file layer guarantees beyond the text-mode rules: only regular files are read and
// no open blocks, appends land at the end whoever else appends, the size and time a file had
// when opened, torn last lines, and files that appear whole or not at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "base/program_exit.hpp"
#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "files/line_records.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::files {

using base::ProgramExit;

namespace {

using testing::exists;
using testing::read_file;
using testing::write_file;

class FileIntegrityTest : public testing::TempDirTest {};

// Each kind of file that is not a regular one is refused for reading at once, in every kind
// and under a name matched in another case; a FIFO without a writer would block a plain open().
TEST_F(FileIntegrityTest, OnlyRegularFilesOpenForReading) {
    ASSERT_EQ(::mkfifo("PIPE.TXT", 0644), 0);
    ASSERT_EQ(::mkdir("DIR.TXT", 0755), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/SOCK.TXT", dir().c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    write_file("PLAIN.TXT", "text");
    for (const char* name : {"PIPE.TXT", "pipe.txt", "DIR.TXT", "SOCK.TXT", "/dev/null", "/dev/zero"}) {
        for (FileKind kind : {FileKind::text, FileKind::binary}) {
            File f;
            EXPECT_FALSE(f.open(name, FileMode::read, kind)) << name;
            EXPECT_FALSE(f.is_open()) << name;
        }
    }
    File plain;
    ASSERT_TRUE(plain.open("plain.txt", FileMode::read, FileKind::text));
    EXPECT_EQ(plain.get(), 't');   // a regular file reads as before: the descriptor blocks again
    ::close(sock);
}

// Opening a FIFO for writing never waits for a reader either.
TEST_F(FileIntegrityTest, AFifoWithoutAReaderDoesNotOpenForWriting) {
    ASSERT_EQ(::mkfifo("PIPE.TXT", 0644), 0);
    for (FileMode mode : {FileMode::write, FileMode::append}) {
        File f;
        EXPECT_FALSE(f.open("PIPE.TXT", mode, FileKind::text));
    }
}

// Two appenders of one file (two copies of the program once did this to the note file): each
// record lands after the other's, none overwrites another.
TEST_F(FileIntegrityTest, AppendsLandAtTheEndWhoeverAppendedMeanwhile) {
    write_file("NOTES", "old\r\n");
    File first, second;
    ASSERT_TRUE(first.open("NOTES", FileMode::append, FileKind::text));
    ASSERT_TRUE(second.open("notes", FileMode::append, FileKind::text));
    first.write("one\n");
    first.flush();
    second.write("two\n");
    second.flush();
    first.write("three\n");
    EXPECT_TRUE(first.close());
    EXPECT_TRUE(second.close());
    EXPECT_BYTES("old\r\none\r\ntwo\r\nthree\r\n", read_file("NOTES"));
}

TEST_F(FileIntegrityTest, SizeTimeAndIdentityAsOpened) {
    write_file("A.TXT", "twelve bytes");
    ASSERT_EQ(::link("A.TXT", "B.TXT"), 0);
    write_file("C.TXT", "other");
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "A.TXT", times, 0), 0);
    File a, b, c;
    ASSERT_TRUE(a.open("a.txt", FileMode::read, FileKind::text));
    ASSERT_TRUE(b.open("B.TXT", FileMode::read, FileKind::binary));
    ASSERT_TRUE(c.open("C.TXT", FileMode::read, FileKind::text));
    EXPECT_EQ(a.size_at_open(), 12);
    EXPECT_EQ(a.modified_at_open(), (FileTime{1700000000, 123456789}));
    EXPECT_LT((FileTime{1700000000, 123456788}), a.modified_at_open());   // nanoseconds count
    EXPECT_TRUE(a.same_file(b));   // one file under two names
    EXPECT_FALSE(a.same_file(c));
    File closed;
    EXPECT_FALSE(a.same_file(closed));

    write_file("A.TXT", "twelve bytes and more");   // grows after the open
    EXPECT_EQ(a.size_at_open(), 12);
}

struct LastLineCase {
    const char* name;
    std::string before;
    bool ends_in_line_end;
};

const LastLineCase kLastLineCases[] = {
    {"whole records", " A.TXT 0 83 \r\n B.TXT c 44 \r\n", true},
    {"torn after the name", " A.TXT 0 83 \r\n B.TX", false},
    {"torn between CR and LF", " A.TXT 0 83 \r\n B.TXT c 44 \r", false},
    {"empty", "", true},
    {"a long line past a long one", std::string(10000, 'x') + "\n" + std::string(9000, 'y'), false},
    {"a line of CR ends only", "one\rtwo\r", false},
};

TEST_F(FileIntegrityTest, TheLastLineIsSeenEndedOrNotAndNeverCut) {
    for (const LastLineCase& c : kLastLineCases) {
        write_file("notes", c.before);
        EXPECT_EQ(ends_in_line_end("NOTES"), c.ends_in_line_end) << c.name;
        EXPECT_BYTES(c.before, read_file("notes")) << c.name;
    }
    EXPECT_TRUE(ends_in_line_end("missing"));
    EXPECT_FALSE(exists("missing"));
}

TEST_F(FileIntegrityTest, AnAtomicFileAppearsOnlyWhenCommitted) {
    write_file("bees.hsh", "old index");
    {
        AtomicFile index;
        ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
        index.file().write("new index");
        index.file().flush();
        EXPECT_BYTES("old index", read_file("bees.hsh"));   // readers see the old one meanwhile
        EXPECT_EQ(testing::partial_files().size(), 1u);
        ASSERT_TRUE(index.commit());
    }
    // Replaced under the name it had, in its case; nothing left beside it.
    EXPECT_BYTES("new index", read_file("bees.hsh"));
    EXPECT_FALSE(exists("BEES.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());

    {
        AtomicFile index;
        ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
        index.file().write("abandoned");
    }   // never committed
    EXPECT_BYTES("new index", read_file("bees.hsh"));
    EXPECT_TRUE(testing::partial_files().empty());
}

TEST_F(FileIntegrityTest, AKilledWritersLeftoverIsRemovedByTheNextWriter) {
    const std::string leftover = AtomicFile::temporary_name("bees.hsh", testing::ended_pid(), 2);
    write_file(leftover, "half of an index");
    AtomicFile index;
    ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
    EXPECT_FALSE(exists(leftover));
    index.file().write("whole");
    ASSERT_TRUE(index.commit());
    EXPECT_BYTES("whole", read_file("BEES.HSH"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST_F(FileIntegrityTest, AFailedWriteCommitsNothing) {
    write_file("BEES.HSH", "old index");
    fault::FailingWrites failing("BEES", 3);
    AtomicFile index;
    ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
    index.file().write("new index");
    EXPECT_FALSE(index.commit());
    EXPECT_BYTES("old index", read_file("BEES.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());
}

// The hook that stands for a signal taken in the middle of a write: the write throws the
// program's end, and the unwinding removes the temporary.
TEST_F(FileIntegrityTest, AProgramEndInTheMiddleOfAWriteLeavesNoFile) {
    fault::ProgramEndAtWrite ending("BEES", 5, SIGTERM);
    int status = 0;
    try {
        AtomicFile index;
        ASSERT_TRUE(index.open("BEES.HSH", FileKind::binary));
        index.file().write(std::string(100000, 'x'));
        ADD_FAILURE() << "the write went through";
    } catch (const ProgramExit& e) {
        status = e.status();
    }
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_FALSE(exists("BEES.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());
}

}  // namespace
}  // namespace mirdan::files
