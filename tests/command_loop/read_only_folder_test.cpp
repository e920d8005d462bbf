// Texts in a folder where no index can be kept (a read-only mount): a search builds each index
// in memory for the run and finds every hit, saying once per text why none is kept; H says the
// same and leaves the stored index as it was.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

#include "loop_run.hpp"

namespace mirdan::command_loop {
namespace {

namespace fs = std::filesystem;
using base::ProgramExit;
using testing::exists;
using testing::read_file;
using testing::write_file;

const std::string kKept = "index of ro/A.TXT kept in memory: Read-only file system\n";

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The folder ro/, mounted read-only over itself (a bind mount, which needs root); the test is
// skipped, with the reason, where none can be made.
class ReadOnlyFolder : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directory("ro");
        write_file("ro/A.TXT", kText);
    }
    void TearDown() override {
        if (mounted_) ::umount2("ro", MNT_DETACH);
        TempDirTest::TearDown();
    }
    // Mounts ro/ read-only; false, with the test skipped, where that cannot be done.
    bool mount_read_only() {
        if (::mount("ro", "ro", nullptr, MS_BIND, nullptr) != 0) {
            reason_ = std::strerror(errno);
            return false;
        }
        mounted_ = true;
        if (::mount(nullptr, "ro", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            reason_ = std::strerror(errno);
            return false;
        }
        return true;
    }
    std::string reason_;

private:
    bool mounted_ = false;
};

#define MOUNT_READ_ONLY_OR_SKIP()                                                                  \
    if (!mount_read_only()) GTEST_SKIP() << "no read-only bind mount can be made here (it needs " \
                                            "root): " << reason_

TEST_F(ReadOnlyFolder, ASearchBuildsTheIndexInMemoryAndFindsEveryHit) {
    MOUNT_READ_ONLY_OR_SKIP();
    const LoopRun r = run("awcat\nwsat\nfro/A.TXT\ngq");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.output, kKept), 1u) << testing::visible(r.output);
    EXPECT_EQ(r.output.find("unable to"), std::string::npos) << testing::visible(r.output);
    EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
    EXPECT_FALSE(exists("ro/A.HSH"));
}

// Two texts of one index name: the stored index cannot be trusted for either, and none can be
// written; the search builds its own in memory, even with a good index stored.
TEST_F(ReadOnlyFolder, TextsThatShareAnIndexNameAreSearchedThroughAnIndexInMemory) {
    write_file("ro/A.OLD", "Old notes.");
    ASSERT_EQ(run("hro/A.TXT\nq").status, 0);
    const std::string stored = read_file("ro/A.HSH");
    ASSERT_FALSE(stored.empty());
    MOUNT_READ_ONLY_OR_SKIP();
    const LoopRun r = run("awcat\nfro/A.TXT\ngq");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("index ro/A.HSH is shared by A.TXT, A.OLD: built for ro/A.TXT\n" + kKept),
              std::string::npos)
        << testing::visible(r.output);
    EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
    EXPECT_BYTES(stored, read_file("ro/A.HSH"));
}

TEST_F(ReadOnlyFolder, HSaysNoIndexCanBeKeptAndLeavesTheOldOne) {
    write_file("ro/A.HSH", "an old index");
    MOUNT_READ_ONLY_OR_SKIP();
    const LoopRun r = run("hro/A.TXT\nq");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.output, kKept), 1u) << testing::visible(r.output);
    EXPECT_EQ(read_file("ro/A.HSH"), "an old index");
}

}  // namespace
}  // namespace mirdan::command_loop
