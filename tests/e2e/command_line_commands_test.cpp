// The commands of the command line as a shell runs them: an index kept in memory where the
// folder takes none, a closed output pipe, a full disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/piped_program.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::kNotStarted;
using mirdan::testing::kNotUnprivileged;
using mirdan::testing::PipedOptions;
using mirdan::testing::PipedRun;
using mirdan::testing::run_piped_program;
using mirdan::testing::write_file;

class CommandLineCommandsTest : public mirdan::testing::TempDirTest {
protected:
    // The runs as the user nobody use a copy of the program beside the work folder.
    void SetUp() override {
        TempDirTest::SetUp();
        mirdan::testing::work_beside_a_copy_of_the_program(dir(), binary_);
    }
    void TearDown() override {
        if (chdir(dir().c_str()) == 0) chmod("work", 0755);
        TempDirTest::TearDown();
    }
    PipedOptions options(std::vector<std::string> arguments, bool unprivileged = false) const {
        PipedOptions options;
        options.binary = binary_;
        options.arguments = std::move(arguments);
        options.unprivileged = unprivileged;
        return options;
    }

    std::string binary_;
};

TEST_F(CommandLineCommandsTest, AFolderThatTakesNoIndexIsSearchedThroughOneInMemory) {
    write_file("BEES.TXT", "The queen lays eggs. Drones fly.\nThe queen sleeps.");
    ASSERT_EQ(chmod("BEES.TXT", 0644), 0);
    ASSERT_EQ(chmod(".", 0555), 0);
    const PipedRun found = run_piped_program("", options({"find", "queen"}, true));
    if (found.status == kNotUnprivileged || found.status == kNotStarted) GTEST_SKIP() << "cannot run as the user nobody";
    EXPECT_EQ(found.status, 0) << found.errors;
    EXPECT_EQ(found.output, "BEES.TXT:1:1:The queen lays eggs.\nBEES.TXT:2:1:The queen sleeps.\n");
    EXPECT_EQ(found.errors, "");
    EXPECT_FALSE(mirdan::testing::exists("BEES.HSH"));
    // The index command cannot keep one that way: it says so.
    const PipedRun indexed = run_piped_program("", options({"index"}, true));
    EXPECT_EQ(indexed.status, 2);
    EXPECT_EQ(indexed.errors, "mirdan: BEES.TXT: its index BEES.HSH cannot be written\n");
    EXPECT_EQ(indexed.output, "0 built, 0 kept, 0 cut\n");
}

TEST_F(CommandLineCommandsTest, AClosedPipeEndsItQuietly) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "The queen lays eggs. ";
    write_file("T.TXT", text);
    // The reader takes ten bytes and closes the pipe while the program still writes.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int errors = open("errors", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out[1], 1);
        dup2(errors, 2);
        close(out[0]);
        close(out[1]);
        execl(binary_.c_str(), "mirdan", "find", "queen", "T.TXT", static_cast<char*>(nullptr));
        _exit(mirdan::testing::kNotStarted);
    }
    close(out[1]);
    char head[10];
    EXPECT_EQ(read(out[0], head, sizeof head), static_cast<ssize_t>(sizeof head));
    close(out[0]);
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    EXPECT_TRUE(WIFEXITED(ws)) << "ended by signal " << WTERMSIG(ws);
    EXPECT_EQ(WEXITSTATUS(ws), 0);
    EXPECT_EQ(mirdan::testing::read_file("errors"), "");
}

TEST_F(CommandLineCommandsTest, AFullDiskIsAWriteError) {
    write_file("T.TXT", "The queen lays eggs.");
    PipedOptions full = options({"find", "queen", "T.TXT"});
    full.output_file = "/dev/full";
    const PipedRun run = run_piped_program("", full);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "mirdan: write error: No space left on device\n");
}

TEST_F(CommandLineCommandsTest, TheMenuStaysWhereNoCommandWordIsGiven) {
    const PipedRun help = run_piped_program("", options({"--help"}));
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("mirdan find [OPTION]... WORD [PATH]..."), std::string::npos) << help.output;
    const PipedRun find_help = run_piped_program("", options({"find", "--help"}));
    EXPECT_TRUE(find_help.output.starts_with("usage: mirdan find [OPTION]... WORD [PATH]...\n")) << find_help.output;
    // A word that names no command is refused as before.
    EXPECT_EQ(run_piped_program("", options({"search"})).status, 2);
}

}  // namespace
