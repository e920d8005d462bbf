// The folder's lock file, as a folder that cannot be read gets it: one holder at a time, the
// file gone with its holder, and the copy that opened the file just as its holder ended
// starting again rather than holding a lock on a file no one else can find.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/test_support.hpp"
#include "system/start_up.hpp"

using mirdan::system::FolderLock;
using mirdan::system::kFolderLockFileName;

namespace mirdan {
namespace {

using State = FolderLock::State;
constexpr FolderLock::ByLockFile kByLockFile{};

class FolderLockFileTest : public testing::TempDirTest {};

// The inode the lock file's name leads to, or 0.
ino_t named_inode() {
    struct stat st;
    return ::lstat(kFolderLockFileName, &st) == 0 ? st.st_ino : 0;
}

TEST_F(FolderLockFileTest, OneHolderAtATimeAndTheFileGoesWithIt) {
    {
        FolderLock first(kByLockFile);
        EXPECT_EQ(first.state(), State::held);
        EXPECT_NE(named_inode(), 0u);
        FolderLock second(kByLockFile);   // its own open of the file: refused as another process is
        EXPECT_EQ(second.state(), State::held_elsewhere);
        EXPECT_NE(named_inode(), 0u) << "a refused copy leaves the file to its holder";
    }
    EXPECT_EQ(named_inode(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty("."));

    // A file left by a copy that was killed is no one's lock: the next copy takes it.
    testing::write_file(kFolderLockFileName, "");
    {
        FolderLock after(kByLockFile);
        EXPECT_EQ(after.state(), State::held);
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// The copy being started has opened the file when its holder ends (the name removed, the lock
// released): its lock is then on a file that the name no longer leads to, and a third copy
// would make a new one and hold that too. It must start again on whatever the name leads to.
TEST_F(FolderLockFileTest, TheHolderEndingBetweenOpenAndLockIsSeen) {
    struct Case {
        const char* label;
        bool third_copy;   // another copy makes a new file and takes it in the window
        State expected;
    } cases[] = {
        {"the holder ends", false, State::held},
        {"the holder ends and a third copy starts", true, State::held_elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto holder = std::make_unique<FolderLock>(kByLockFile);
        ASSERT_EQ(holder->state(), State::held);
        std::unique_ptr<FolderLock> third;
        int opens = 0;
        FolderLock starting(kByLockFile, [&] {
            if (++opens > 1) return;
            holder.reset();
            EXPECT_EQ(named_inode(), 0u);
            if (c.third_copy) {
                third = std::make_unique<FolderLock>(kByLockFile);
                EXPECT_EQ(third->state(), State::held);
            }
        });
        EXPECT_EQ(starting.state(), c.expected);
        EXPECT_EQ(opens, 2) << "opened again after the first lock";
        // Whoever holds the lock holds the file the name leads to: a fourth copy is refused.
        FolderLock fourth(kByLockFile);
        EXPECT_EQ(fourth.state(), State::held_elsewhere);
        third.reset();
    }
}

// A name that is not a regular file is not opened as the lock: no link is followed, no FIFO
// waited on, and the copy says it cannot lock the folder.
TEST_F(FolderLockFileTest, ANameThatIsNoRegularFileCannotBeTheLock) {
    struct Case {
        const char* label;
        int (*make)();
    } cases[] = {
        {"FIFO", [] { return ::mkfifo(kFolderLockFileName, 0644); }},
        {"folder", [] { return ::mkdir(kFolderLockFileName, 0755); }},
        {"link to a file", [] { return ::symlink("TARGET", kFolderLockFileName); }},
        {"dangling link", [] { return ::symlink("MISSING", kFolderLockFileName); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::write_file("TARGET", "text");
        ASSERT_EQ(c.make(), 0);
        {
            FolderLock lock(kByLockFile);
            EXPECT_EQ(lock.state(), State::unlockable);
        }
        EXPECT_FALSE(testing::exists("MISSING"));
        EXPECT_BYTES("text", testing::read_file("TARGET"));
        std::filesystem::remove(kFolderLockFileName);
    }
}

}  // namespace
}  // namespace mirdan
