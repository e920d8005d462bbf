// The program on a file system that is really full: a small tmpfs mounted for the test (root
// can; elsewhere the tests skip and say why). Whatever cannot be written in full replaces
// nothing, and says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/test_support.hpp"

namespace {

using mirdan::testing::read_file;
using mirdan::testing::write_file;

struct DiskRun {
    int status = -1;
    std::string output;
};

class FullDiskTest : public mirdan::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        ASSERT_EQ(::mkdir("disk", 0755), 0);
        if (::mount("tmpfs", "disk", "tmpfs", 0, "size=256k") != 0) {
            GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2((dir() + "/disk").c_str(), MNT_DETACH);
        TempDirTest::TearDown();
    }

    // Fills the disk to its last byte with a file of its own.
    static void fill_disk() {
        int fd = ::open("disk/FILLER", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

    // The program in disk/, its keys from outside the disk and its screen written outside it.
    DiskRun run(const std::string& keys) {
        write_file("keys", keys);
        pid_t pid = ::fork();
        if (pid == 0) {
            int in = ::open("keys", O_RDONLY);
            int out = ::open("screen", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || ::chdir("disk") != 0) ::_exit(120);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(MIRDAN_BINARY, MIRDAN_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        DiskRun r;
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
        r.output = read_file("screen");
        return r;
    }

private:
    bool mounted_ = false;
};

std::string bees_text() {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "The queen lays eggs. Workers bring nectar home.\r\n";
    return text;
}

// H on a full disk: the index that was there stays, whole, and the program says it could not
// write the new one. The old index used to be removed, and the next search ended with -2.
TEST_F(FullDiskTest, ARebuildOnAFullDiskKeepsTheIndex) {
    write_file("disk/BEES.TXT", bees_text());
    ASSERT_EQ(run("hBEES.TXT\nq").status, 0);
    const std::string index = read_file("disk/BEES.HSH");
    ASSERT_FALSE(index.empty());
    fill_disk();
    const DiskRun rebuild = run("hBEES.TXT\nq");
    EXPECT_EQ(rebuild.status, 0);
    EXPECT_NE(rebuild.output.find("unable to write BEES.HSH\n"), std::string::npos);
    EXPECT_BYTES(index, read_file("disk/BEES.HSH"));
    EXPECT_TRUE(mirdan::testing::partial_files("disk").empty());
}

// A word search whose result cannot be written in full replaces nothing: LOOK.AT and LOOK.LAS
// stay as they were and the temporary result is kept for the next search, which says so. The
// cut result used to become LOOK.AT and the older LOOK.LAS was deleted.
TEST_F(FullDiskTest, ASearchOnAFullDiskReplacesNoResult) {
    write_file("disk/BEES.TXT", bees_text());
    write_file("disk/LOOK.AT", "The last result.\r\n");
    write_file("disk/LOOK.LAS", "The one before.\r\n");
    ASSERT_EQ(run("hBEES.TXT\nq").status, 0);   // the index is there: the search writes results only
    fill_disk();
    const DiskRun search = run("awqueen\nfBEES.TXT\ngq");
    EXPECT_EQ(search.status, 0);
    EXPECT_NE(search.output.find("results not complete"), std::string::npos) << search.output;
    EXPECT_BYTES("The last result.\r\n", read_file("disk/LOOK.AT"));
    EXPECT_BYTES("The one before.\r\n", read_file("disk/LOOK.LAS"));
}

// An archive without room for the new save file beside the old one says what it needs before
// it copies a byte, and leaves the save file with exactly its old bytes: on a full disk, and
// with room for the result but not for the save file's copy. It used to copy until the disk
// was full and then say only that the save file was not written in full.
TEST_F(FullDiskTest, AnArchiveWithoutRoomSaysWhatItNeedsAndLeavesTheSaveFile) {
    std::string result;
    for (int i = 0; i < 200; ++i) result += "The queen lays eggs.\r\n";
    const std::string small = "Saved before.\r\n";
    const std::string large(150 * 1024, 's');
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "a full disk" : "room for the result only");
        const std::string& saved = full ? small : large;
        ::unlink("disk/FILLER");
        write_file("disk/LOOK.AT", result);
        write_file("disk/$AVE-1T.TMP", saved);
        if (full) fill_disk();
        const DiskRun archive = run("rq");
        EXPECT_EQ(archive.status, 0);
        const std::string needs = "archive needs " +
                                  std::to_string((saved.size() + result.size() + 1023) / 1024) +
                                  " KiB free beside $AVE-1T.TMP\n";
        EXPECT_NE(archive.output.find(needs), std::string::npos) << archive.output;
        EXPECT_BYTES(saved, read_file("disk/$AVE-1T.TMP"));
        EXPECT_TRUE(mirdan::testing::partial_files("disk").empty());
    }
}

}  // namespace
