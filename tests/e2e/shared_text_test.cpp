// Two copies of the program in two folders searching one text at the same moment: the folder
// lock does not hold them apart, and each builds the text's index beside it. Each must end
// with every hit; neither may read the other's unfinished index.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/test_support.hpp"

namespace {

using mirdan::testing::read_file;
using mirdan::testing::write_file;

class SharedTextTest : public mirdan::testing::TempDirTest {};

// Starts the program in folder with its input from the file keys, its output thrown away.
pid_t start_in(const std::string& folder, const std::string& keys) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        int in = ::open(keys.c_str(), O_RDONLY);
        int out = ::open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) ::_exit(121);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(MIRDAN_BINARY, MIRDAN_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int exit_status(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::size_t lines_in(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Repeated so that the two builds overlap in some round, as they nearly always do: the text
// takes some milliseconds to index and both start together. One temporary name for both
// builds lost the index or cut the hits in every round.
TEST_F(SharedTextTest, TwoCopiesBuildingOneIndexBothFindEveryHit) {
    ASSERT_EQ(::mkdir("S", 0755), 0);
    ASSERT_EQ(::mkdir("A", 0755), 0);
    ASSERT_EQ(::mkdir("B", 0755), 0);
    constexpr std::size_t kSentences = 200000;
    std::string text;
    text.reserve(kSentences * 22);
    for (std::size_t i = 0; i < kSentences; ++i) text += i % 2 ? "Dogs run far away. " : "A cat sat still. ";
    write_file("S/BIG.TXT", text);
    write_file("keys", "f../S/BIG.TXT\nwcat\nag");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove("S/BIG.HSH");
        pid_t a = start_in("A", "../keys");
        pid_t b = start_in("B", "../keys");
        EXPECT_EQ(exit_status(a), 0);
        EXPECT_EQ(exit_status(b), 0);
        // Every cat sentence once, and the blank line that ends the result.
        EXPECT_EQ(lines_in(read_file("A/LOOK.AT")), kSentences / 2 + 1);
        EXPECT_EQ(lines_in(read_file("B/LOOK.AT")), kSentences / 2 + 1);
        EXPECT_TRUE(mirdan::testing::partial_files("S").empty());
    }
}

}  // namespace
