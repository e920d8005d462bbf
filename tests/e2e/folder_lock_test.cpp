// One copy per folder where the folder cannot be read (so not opened for its own lock): the
// lock file takes its place; where no lock can be had at all the program says so. The copies
// run as the user nobody when the tests run as root, since mode bits do not stop root.
#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

#include "e2e/piped_program.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::kNotStarted;
using mirdan::testing::kNotUnprivileged;
using mirdan::testing::PipedOptions;
using mirdan::testing::PipedProgram;
using mirdan::testing::PipedRun;
using mirdan::testing::run_piped_program;

// The lock file a copy makes in a folder it cannot read, as the README names it.
constexpr const char* kFolderLockFileName = ".mirdan.lock";

constexpr const char* kInUse = "mirdan: another MIRDAN is working in this folder\n";
constexpr const char* kUnlockable =
    "mirdan: cannot lock this folder: it cannot be read, and its lock file .mirdan.lock cannot be made or opened\n";
constexpr const char* kNoLocks =
    "mirdan: the file system of this folder has no locks: another MIRDAN started here would not be stopped\n";
constexpr const char* kMenuEnd = " q-quit          \n\x1b[35m";

// The status of a child whose system would not take the filter that fails flock.
constexpr int kNoFilter = 96;

#if defined(__x86_64__)
#define MIRDAN_TEST_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define MIRDAN_TEST_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif

// From here on, in this process and the program it starts, every flock fails with error, as
// on a file system that keeps no locks.
[[maybe_unused]] void fail_every_flock(int error) {
#ifdef MIRDAN_TEST_AUDIT_ARCH
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, MIRDAN_TEST_AUDIT_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0)
        return;
#endif
    (void)error;
    _exit(kNoFilter);
}

class FolderLockProgramTest : public mirdan::testing::TempDirTest {
protected:
    // The runs as the user nobody use a copy of the program beside the work folder.
    void SetUp() override {
        TempDirTest::SetUp();
        mirdan::testing::work_beside_a_copy_of_the_program(dir(), binary_);
        if (HasFatalFailure()) return;
        plain_ = run_piped_program("q", options());   // the screen of a run in a folder it can read
        ASSERT_EQ(plain_.status, 0) << plain_.errors;
    }
    void TearDown() override {
        if (chdir(dir().c_str()) == 0) chmod("work", 0755);
        TempDirTest::TearDown();
    }

    PipedOptions options(int flock_error = 0) const {
        PipedOptions options;
        options.binary = binary_;
        options.unprivileged = true;
        if (flock_error != 0) options.in_child = [flock_error] { fail_every_flock(flock_error); };
        return options;
    }
    // Skips the test when its copies could not run as the user nobody.
    static std::string why_not_run(int status) {
        if (status == kNotUnprivileged) return "root here cannot become the user nobody";
        if (status == kNotStarted) return "the user nobody cannot run the copied program: a folder above it is closed";
        if (status == kNoFilter) return "this system takes no seccomp filter, so flock cannot be made to fail";
        return "";
    }
    static bool lock_file_exists() {
        struct stat st;
        return lstat(kFolderLockFileName, &st) == 0;
    }

    std::string binary_;
    PipedRun plain_;
};

// A folder that cannot be listed (mode 333): the first copy's lock is the lock file, and a
// second copy is refused while the first works; the file goes with the first.
TEST_F(FolderLockProgramTest, InAFolderThatCannotBeReadASecondCopyIsRefused) {
    mirdan::testing::write_file("BEES.TXT", "Bees make honey. The queen lays eggs.\r\n");
    ASSERT_EQ(chmod(".", 0333), 0);
    PipedProgram first(options());
    if (!first.wait_for(kMenuEnd)) {
        PipedRun run = first.finish();
        if (!why_not_run(run.status).empty()) GTEST_SKIP() << why_not_run(run.status);
        FAIL() << run.status << " " << run.errors << run.output;
    }
    EXPECT_TRUE(lock_file_exists());

    PipedRun second = run_piped_program("fBEES.TXT\nwbees\nagq", options());
    EXPECT_EQ(second.status, 9);
    EXPECT_BYTES("", second.output) << "nothing drawn";
    EXPECT_BYTES(kInUse, second.errors);
    EXPECT_TRUE(lock_file_exists()) << "the refused copy leaves the lock file to the first";

    first.type("fBEES.TXT\nwqueen\nag");
    PipedRun ended = first.finish();
    EXPECT_EQ(ended.status, 0);
    EXPECT_BYTES("", ended.errors);
    EXPECT_NE(ended.output.find("The queen lays eggs."), std::string::npos) << "the first copy worked on";
    EXPECT_FALSE(lock_file_exists());

    PipedRun third = run_piped_program("q", options());   // the lock went with the first copy
    EXPECT_EQ(third.status, 0);
    EXPECT_BYTES(plain_.output, third.output);
    EXPECT_FALSE(lock_file_exists());
}

TEST_F(FolderLockProgramTest, AFolderThatCannotBeLockedIsRefusedOrTakenByItsLockFile) {
    struct Case {
        const char* label;
        mode_t mode;
        const char* lock_file;   // what the name holds at start: "" nothing, "file", "link"
        int status;
        const char* errors;
        bool lock_file_after;
    } cases[] = {
        {"cannot be read: a lock file is made and removed", 0333, "", 0, "", false},
        {"cannot be read: a lock file left by a killed copy is taken", 0333, "file", 0, "", false},
        {"cannot be read or written", 0111, "", 9, kUnlockable, false},
        {"cannot be read or written: a lock file left behind is taken", 0111, "file", 0, "", true},
        {"cannot be read: the lock file's name is a link", 0333, "link", 9, kUnlockable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.lock_file == std::string("file")) {
            mirdan::testing::write_file(kFolderLockFileName, "");
            ASSERT_EQ(chmod(kFolderLockFileName, 0644), 0);
        }
        if (c.lock_file == std::string("link")) {
            ASSERT_EQ(symlink("../bin/mirdan", kFolderLockFileName), 0);
        }
        ASSERT_EQ(chmod(".", c.mode), 0);
        PipedRun run = run_piped_program("q", options());
        ASSERT_EQ(chmod(".", 0755), 0);
        if (!why_not_run(run.status).empty()) GTEST_SKIP() << why_not_run(run.status);
        EXPECT_EQ(run.status, c.status);
        EXPECT_BYTES(c.errors, run.errors);
        EXPECT_BYTES(c.status == 0 ? plain_.output : "", run.output);
        EXPECT_EQ(lock_file_exists(), c.lock_file_after);
        std::filesystem::remove(kFolderLockFileName);
        EXPECT_TRUE(std::filesystem::is_empty("."));
    }
}

// A file system that keeps no locks (flock fails, not for another holder): the program says
// so once and works as it always did; a lock file made for nothing is not left behind.
TEST_F(FolderLockProgramTest, WithoutLocksTheProgramSaysSoOnceAndRuns) {
    struct Case {
        const char* label;
        mode_t mode;
        int error;
    } cases[] = {
        {"no locks", 0755, ENOLCK},
        {"locks not supported", 0755, EOPNOTSUPP},
        {"no locks, a folder that cannot be read", 0333, ENOLCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(chmod(".", c.mode), 0);
        PipedRun run = run_piped_program("q", options(c.error));
        ASSERT_EQ(chmod(".", 0755), 0);
        if (!why_not_run(run.status).empty()) GTEST_SKIP() << why_not_run(run.status);
        EXPECT_EQ(run.status, 0);
        EXPECT_BYTES(kNoLocks, run.errors);
        EXPECT_BYTES(plain_.output, run.output);
        EXPECT_TRUE(std::filesystem::is_empty("."));
    }
}

}  // namespace
