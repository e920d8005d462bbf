// The H and B commands through the command loop: where the typed name goes, what is redrawn.
#include <gtest/gtest.h>

#include <string>

#include "command_loop/command_loop.hpp"
#include "command_loop/run_state.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {
namespace {

using mirdan::testing::bytes;
using mirdan::testing::read_file;
using mirdan::testing::ScriptedConsole;
using mirdan::testing::write_file;

using HashCommandLoopTest = mirdan::testing::TempDirTest;

std::size_t count_of(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(HashCommandLoopTest, HashIndexesTheTypedFileWithoutListingIt) {
    write_file("STORY.TXT", "The cat sat. A dog ran.");
    ScriptedConsole console("hSTORY.TXT\nhgone.txt\nbq");
    RunState state;
    EXPECT_EQ(run_command_loop(console, state), 0);
    EXPECT_BYTES(bytes("00 00000000 4383 5383 00 0c000000 44a3 5213 00 17000000 00 ffffffff"),
                 read_file("STORY.HSH"));
    EXPECT_EQ(state.search.file_count, 0);
    EXPECT_EQ(state.search.signature_map, index::SignatureMap{});

    const std::string& out = console.output();
    // Success returns to the key prompt; the missing file redraws the menu after both messages.
    EXPECT_NE(out.find(" done           \r"), std::string::npos);
    EXPECT_NE(out.find("unable to validate filename gone.txt ... please re-enter\n"
                       "unable to open gone.txt"), std::string::npos);
    EXPECT_EQ(console.pauses(), 2 + 6);   // the banner's two, then three per failed check
    EXPECT_EQ(count_of(out, "\x1b[2J"), 2u);   // the first menu and the one after the failure
    EXPECT_TRUE(mirdan::testing::exists("LOOK.AT"));
    EXPECT_TRUE(mirdan::testing::exists("LOOK.LAS"));
}

}  // namespace
}  // namespace mirdan::command_loop
