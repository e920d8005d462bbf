// The H command's rebuild of a sentence index and the B command's emptying of the result files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "base/program_exit.hpp"
#include "command_loop/hash_command.hpp"
#include "command_loop/save_files.hpp"
#include "files/file.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::command_loop {

using base::ProgramExit;

namespace {

using mirdan::testing::bytes;
using mirdan::testing::exists;
using mirdan::testing::read_file;
using mirdan::testing::ScriptedConsole;
using mirdan::testing::write_file;

// Checks the rebuild of a text's sentence index and the emptying of the two result files, in the
// working directory that the fixture sets up. Each test plants files by name, makes the call with
// a scripted console, then compares the bytes left on disk, the exact console text and often the
// number of pauses. kText and kIndex belong together: a change to the text makes the expected
// index wrong. Some failures are provoked by a directory standing under the wanted name, one by an
// injected write fault.
const std::string kText = "The cat sat.\r\nA dog ran.\r\n";
const std::string kIndex =
    bytes("00 00000000 4383 5383 00 0c000000 44a3 5213 00 18000000 00 ffffffff");

using HashCommandTest = mirdan::testing::TempDirTest;

TEST_F(HashCommandTest, RebuildReplacesTheIndexAndIsRepeatable) {
    write_file("STORY.TXT", kText);
    // At 49 bytes the old content is longer than the 28 of kIndex, so a rewrite that left the old
    // tail in place would fail the comparison.
    write_file("STORY.HSH", "stale index, much longer than the new one will be");
    ScriptedConsole console;
    EXPECT_TRUE(rehash_text_file(console, "STORY.TXT"));
    EXPECT_BYTES(kIndex, read_file("STORY.HSH"));
    // The second run starts from a correct index and must give the same bytes, not add to them.
    EXPECT_TRUE(rehash_text_file(console, "STORY.TXT"));
    EXPECT_BYTES(kIndex, read_file("STORY.HSH"));
    EXPECT_EQ(console.output(), " done           \r done           \r");
    EXPECT_EQ(console.pauses(), 0);
    EXPECT_EQ(read_file("STORY.TXT"), kText);
}

// With no dot to cut at, .HSH is added to the first ten characters: chapterthirteen gives
// chapterthi.HSH.
TEST_F(HashCommandTest, NameWithoutDotUsesItsFirstTenCharacters) {
    write_file("chapterthirteen", kText);
    ScriptedConsole console;
    EXPECT_TRUE(rehash_text_file(console, "chapterthirteen"));
    EXPECT_BYTES(kIndex, read_file("chapterthi.HSH"));
}

TEST_F(HashCommandTest, MissingTextWritesNoIndex) {
    ScriptedConsole console;
    EXPECT_FALSE(rehash_text_file(console, "gone.txt"));
    EXPECT_EQ(console.output(), "unable to open gone.txt");
    EXPECT_EQ(console.pauses(), 3);
    EXPECT_FALSE(exists("gone.HSH"));

    // A text that cannot be opened must also leave an index already there as it was.
    write_file("GONE.HSH", "old");
    EXPECT_FALSE(rehash_text_file(console, "gone.txt"));
    EXPECT_EQ(read_file("GONE.HSH"), "old");
}

TEST_F(HashCommandTest, IndexThatCannotBeCreatedIsReported) {
    write_file("STORY.TXT", kText);
    // A directory under the index's name makes its creation fail even for root, whom file
    // permissions would not stop.
    ASSERT_EQ(::mkdir("STORY.HSH", 0755), 0);
    ScriptedConsole console;
    EXPECT_FALSE(rehash_text_file(console, "STORY.TXT"));
    EXPECT_EQ(console.output(), "unable to open STORY.HSH");
    EXPECT_EQ(console.pauses(), 3);
}

// A full disk in the middle of a rebuild leaves the index that was there: it may be a good one,
// and a stale one is rebuilt at its next use. Removing it made the next search end with -2.
TEST_F(HashCommandTest, WriteFaultMidIndexKeepsTheOldIndex) {
    std::string text;
    // 30,000 sentences of 15 bytes make a text of 450,000 bytes, so that the index is large enough
    // for its writing to fail partway.
    for (int i = 0; i < 30000; ++i) text += "Cats run fast. ";
    write_file("BIG.TXT", text);
    write_file("BIG.HSH", "old");
    mirdan::fault::FailingWrites failing("BIG.HSH", 70000);
    ScriptedConsole console;
    EXPECT_FALSE(rehash_text_file(console, "BIG.TXT"));
    EXPECT_EQ(read_file("BIG.HSH"), "old");
    EXPECT_TRUE(testing::partial_files().empty());
    EXPECT_EQ(console.output(), "unable to write BIG.HSH\n");
    EXPECT_EQ(console.pauses(), 3);
}

TEST_F(HashCommandTest, BeginExtractCreatesOrEmptiesBothFiles) {
    ScriptedConsole console;
    begin_extract(console, search::SearchFileNames{});
    EXPECT_TRUE(exists("LOOK.AT"));
    EXPECT_TRUE(exists("LOOK.LAS"));
    EXPECT_EQ(read_file("LOOK.AT"), "");
    EXPECT_EQ(read_file("LOOK.LAS"), "");

    // Both upper-case names are cleared first; otherwise a case-sensitive file system could hold
    // both spellings at once.
    ASSERT_TRUE(mirdan::files::remove_file("LOOK.AT"));
    ASSERT_TRUE(mirdan::files::remove_file("LOOK.LAS"));
    write_file("look.at", "kept sentence.\r\n");
    write_file("look.las", "older sentence.\r\n");
    begin_extract(console, search::SearchFileNames{});
    EXPECT_EQ(read_file("look.at"), "");
    EXPECT_EQ(read_file("look.las"), "");
    EXPECT_EQ(console.output(), " done           \r done           \r");
    EXPECT_EQ(console.pauses(), 0);
}

TEST_F(HashCommandTest, BeginExtractEndsTheProgramWhenAFileCannotBeCreated) {
    // A null result_text_after skips the check of the result text, because there LOOK.AT is itself
    // the blocking directory.
    struct Case { const char* blocked; const char* message; const char* result_text_after; };
    const Case cases[] = {
        {"LOOK.AT", "unable to open LOOK.AT", nullptr},
        {"LOOK.LAS", "unable to oppen LOOK.LAS", ""},   // the result text is emptied first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        ASSERT_EQ(::mkdir(c.blocked, 0755), 0);
        if (c.result_text_after) write_file("LOOK.AT", "text.\r\n");
        ScriptedConsole console;
        try {
            begin_extract(console, search::SearchFileNames{});
            // Reached only if begin_extract returns; without this line a missing exit would go
            // unnoticed.
            ADD_FAILURE() << "no program exit";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.status(), 8);
        }
        EXPECT_EQ(console.output(), c.message);
        if (c.result_text_after) {
            EXPECT_EQ(read_file("LOOK.AT"), c.result_text_after);
        }
        ::rmdir(c.blocked);
    }
}

}  // namespace
}  // namespace mirdan::command_loop
