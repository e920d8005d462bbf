// The folder lock: one holder per folder, none once it is released, no file made for it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/test_support.hpp"
#include "system/start_up.hpp"

namespace mirdan::system {
namespace {

class FolderLockTest : public testing::TempDirTest {};

TEST_F(FolderLockTest, OneFolderLockAtATime) {
    {
        FolderLock first;
        EXPECT_TRUE(first.taken());
        FolderLock second;   // a lock of its own open of the folder: refused as another process is
        EXPECT_FALSE(second.taken());
        ASSERT_EQ(::mkdir("sub", 0755), 0);
        ASSERT_EQ(::chdir("sub"), 0);
        FolderLock elsewhere;   // another folder is free
        EXPECT_TRUE(elsewhere.taken());
        ASSERT_EQ(::chdir(".."), 0);
    }
    FolderLock after;
    EXPECT_TRUE(after.taken());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace mirdan::system
