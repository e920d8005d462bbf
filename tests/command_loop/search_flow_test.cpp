// Chained searches driven through the command keys: G, then use results (*) with G or C.
#include <gtest/gtest.h>

#include <string>

#include "command_loop/command_loop.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {
namespace {

using testing::ScriptedConsole;
using testing::read_file;
using testing::write_file;

// Presets a word and two files in state_, so a key script can search at once without w or f. Each
// script runs through a single command loop, which changes state_ in place. The tests then compare
// the files left in the folder and the search settings.
class SearchFlow : public testing::TempDirTest {
protected:
    void SetUp() override {
        testing::TempDirTest::SetUp();
        write_file("A.TXT", "The cat sat. A dog ran.\r\nThe cat ate fish.");
        write_file("B.TXT", "Fish. My fish swam.");
        state_.search.words[0].assign("cat");
        state_.search.word_count = 1;
        state_.search.files[0].assign("A.TXT");
        state_.search.files[1].assign("B.TXT");
        state_.search.file_count = 2;
    }
    RunState state_;
};

TEST_F(SearchFlow, UseResultsThenWordSearchLooksInLookAt) {
    ScriptedConsole console("ag*gq");
    EXPECT_EQ(run_command_loop(console, state_), 0);

    EXPECT_BYTES("The cat sat.\r\n The cat ate fish.\r\n\r\n", read_file("LOOK.LAS"));
    // A line break inside a hit becomes one space; the first result already has a space after its
    // break, so searching it gives two.
    EXPECT_BYTES("The cat sat.\r\n  The cat ate fish.\r\n\r\n", read_file("LOOK.AT"));
    // Offsets are hex and start right after the previous full stop: 23 bytes precede the second
    // hit in A.TXT, hence 17, and 12 in LOOK.LAS, hence c.
    EXPECT_BYTES(" A.TXT 0 83 \r\n A.TXT 17 83 \r\n LOOK.LAS 0 83 \r\n LOOK.LAS c 83 \r\n",
                 read_file("$AVE-1T.---"));
    EXPECT_EQ(state_.search.file_count, 1);
    EXPECT_STREQ(state_.search.files[0].c_str(), "LOOK.AT");
    EXPECT_FALSE(state_.search.use_results);
    EXPECT_FALSE(testing::exists("look.hsh"));
}

TEST_F(SearchFlow, UseResultsThenCrossSearchAsksNothing) {
    ScriptedConsole console("ag*cq");
    EXPECT_EQ(run_command_loop(console, state_), 0);

    EXPECT_EQ(console.output().find("enter crossfile name"), std::string::npos);
    EXPECT_NE(console.output().find("known(1)"), std::string::npos);
    // The first result stays on top, closing blank line included; the cross search adds its B.TXT
    // hit below.
    EXPECT_BYTES("The cat sat.\r\n The cat ate fish.\r\n\r\n My fish swam.\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES(" A.TXT 0 83 \r\n A.TXT 17 83 \r\n B.TXT 5 a4 \r\n", read_file("$AVE-1T.---"));
    EXPECT_STREQ(state_.search.names.cross_index.c_str(), "$T-E-M-P.HSH");
    EXPECT_STREQ(state_.search.names.cross_file.c_str(), " ");
    EXPECT_FALSE(state_.search.use_results);
}

}  // namespace
}  // namespace mirdan::command_loop
