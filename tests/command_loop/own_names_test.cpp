// The program's own names in a folder that others can write: a symbolic link planted under one
// is never written through, and every step of the result files' rotation is checked, so that a
// step that fails removes nothing more and says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "files/atomic_file.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

#include "loop_run.hpp"

namespace mirdan::command_loop {
namespace {

namespace fs = std::filesystem;
using base::ExitStatus;
using base::ProgramExit;
using testing::exists;
using testing::read_file;
using testing::write_file;

const std::string kVictim = "a file outside the folder's own names\r\n";

class OwnNames : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directory("outside");
        write_file("A.TXT", kText);
        write_file("X.TXT", "A dog ran.");
    }
};

struct LinkCase {
    const char* name;
    std::vector<const char*> links;   // each made to lead to a file of its own in outside/
    std::string keys;
    int status;
    const char* said;                 // a line the run writes, or null
};

// Each fixed name the program writes, under each command that writes it. The targets of the
// links keep every byte; where a link is refused, the run says so and writes nothing.
const LinkCase kLinkCases[] = {
    {"the temporary result file, by a word search", {"$TEMP$.$-$"}, "awcat\nfA.TXT\ngq",
     static_cast<int>(ExitStatus::result_stream_unopened), "$TEMP$.$-$ is a symbolic link: not written\n"},
    {"LOOK.AT, by a cross search", {"LOOK.AT"}, "afA.TXT\ncX.TXT\nq",
     static_cast<int>(ExitStatus::result_stream_unopened), "LOOK.AT is a symbolic link: not written\n"},
    {"LOOK.AT and LOOK.LAS, by B", {"LOOK.AT", "LOOK.LAS"}, "bq", 0, nullptr},
    {"LOOK.AT and LOOK.LAS, by a word search's rotation", {"LOOK.AT", "LOOK.LAS"},
     "awcat\nfA.TXT\ngq", 0, nullptr},
    {"the result text's index, by a search of the results", {"look.hsh"},
     "awcat\nfA.TXT\ng*wcat\ngq", 0, nullptr},
    {"the results index, by a search", {"$T-E-M-P.HSH"}, "awcat\nfA.TXT\ngq", 0, nullptr},
    {"a text's index, by its build", {"A.HSH"}, "awcat\nfA.TXT\ngq", 0, nullptr},
    {"a text's index, by H", {"A.HSH"}, "hA.TXT\nq", 0, nullptr},
};

TEST_F(OwnNames, NoLinkUnderAnOwnNameIsWrittenThrough) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(".")) {
            if (entry.path().filename() != "A.TXT" && entry.path().filename() != "X.TXT") {
                fs::remove_all(entry.path());
            }
        }
        fs::create_directory("outside");
        std::vector<std::string> targets;
        for (const char* link : c.links) {
            targets.push_back(std::string("outside/") + std::to_string(targets.size()) + ".txt");
            write_file(targets.back(), kVictim);
            fs::create_symlink(targets.back(), link);
        }
        const LoopRun r = run(c.keys);
        EXPECT_EQ(r.status, c.status);
        if (c.said) {
            EXPECT_NE(r.output.find(c.said), std::string::npos) << testing::visible(r.output);
        }
        for (const std::string& target : targets) EXPECT_BYTES(kVictim, read_file(target)) << target;
        if (c.status != 0) {
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status("LOOK.AT")));
        }
    }
}

// B leaves two empty files of its own where the links were.
TEST_F(OwnNames, BReplacesLinksByEmptyFiles) {
    write_file("outside/found.txt", kVictim);
    fs::create_symlink("outside/found.txt", "LOOK.AT");
    fs::create_symlink("outside/gone.txt", "LOOK.LAS");   // leads nowhere
    EXPECT_EQ(run("bq").status, 0);
    for (const char* name : {"LOOK.AT", "LOOK.LAS"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
        EXPECT_EQ(read_file(name), "") << name;
    }
    EXPECT_BYTES(kVictim, read_file("outside/found.txt"));
    EXPECT_FALSE(exists("outside/gone.txt"));
}

// --- The rotation's steps ----------------------------------------------------------------------

// Sets or clears an inode flag (FS_APPEND_FL: the file may be extended, never renamed or
// removed); false, with errno, where the file system or the user's rights allow no such flag.
bool set_inode_flag(const char* name, int flag, bool on) {
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | flag) : (flags & ~flag);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// An append-only file for the scope's life: the flag is cleared on the way out, so that the
// folder can be removed.
class AppendOnly {
public:
    explicit AppendOnly(const char* name) : name_(name), set_(set_inode_flag(name, FS_APPEND_FL, true)) {
        if (!set_) reason_ = std::strerror(errno);
    }
    ~AppendOnly() {
        if (set_) set_inode_flag(name_, FS_APPEND_FL, false);
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    bool set() const { return set_; }
    const std::string& reason() const { return reason_; }

private:
    const char* name_;
    bool set_;
    std::string reason_;
};

struct RotationCase {
    const char* name;
    const char* stuck;     // the file that can be neither renamed nor removed
    const char* said;
    const char* look_at;   // what LOOK.AT holds after the search (null: there is none)
    const char* look_las;  // what LOOK.LAS holds after it
};

const RotationCase kRotationCases[] = {
    {"LOOK.LAS cannot be removed", "LOOK.LAS",
     "LOOK.LAS not removed: Operation not permitted; LOOK.AT kept, the new result is in $TEMP$.$-$\n",
     "previous\r\n", "older\r\n"},
    {"LOOK.AT cannot be renamed", "LOOK.AT",
     "LOOK.AT not renamed to LOOK.LAS: Operation not permitted; LOOK.AT kept, the new result is "
     "in $TEMP$.$-$\n",
     "previous\r\n", nullptr},
    {"the temporary result file cannot be renamed", "$TEMP$.$-$",
     "$TEMP$.$-$ not renamed to LOOK.AT: Operation not permitted; LOOK.AT is now LOOK.LAS, the "
     "new result is in $TEMP$.$-$\n",
     nullptr, "previous\r\n"},
};

// A step that fails stops the rotation: nothing more is removed or renamed, the new result
// waits in the temporary result file, and one line says which step failed and why. The
// previous LOOK.AT used to be deleted when LOOK.LAS could not be removed.
TEST_F(OwnNames, AFailedStepOfTheRotationStopsItAndSaysSo) {
    for (const RotationCase& c : kRotationCases) {
        SCOPED_TRACE(c.name);
        write_file("LOOK.AT", "previous\r\n");
        write_file("LOOK.LAS", "older\r\n");
        write_file("$TEMP$.$-$", "");
        fs::remove("A.HSH");
        LoopRun r;
        {
            AppendOnly stuck(c.stuck);
            if (!stuck.set()) GTEST_SKIP() << "no append-only flag can be set here (it needs root "
                                              "and a file system that keeps it): "
                                           << stuck.reason();
            r = run("awcat\nfA.TXT\ngq");
        }
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.output.find(c.said), std::string::npos) << testing::visible(r.output);
        if (c.look_at) {
            EXPECT_BYTES(c.look_at, read_file("LOOK.AT"));
        } else {
            EXPECT_FALSE(exists("LOOK.AT"));
        }
        if (c.look_las) {
            EXPECT_BYTES(c.look_las, read_file("LOOK.LAS"));
        } else {
            EXPECT_FALSE(exists("LOOK.LAS"));
        }
        EXPECT_BYTES(kCatResult, read_file("$TEMP$.$-$"));
        fs::remove("$TEMP$.$-$");
        fs::remove("LOOK.AT");
        fs::remove("LOOK.LAS");
    }
}

}  // namespace
}  // namespace mirdan::command_loop
