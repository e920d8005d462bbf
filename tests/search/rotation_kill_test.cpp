// The end of a word search held at the moments a kill or a failing disk can meet it: inside
// the renames of the rotation, and at the sync that puts the new result text on the disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"
#include "support/write_faults.hpp"

namespace mirdan::search {

using base::ProgramExit;

namespace {

using testing::exists;
using testing::read_file;
using testing::ScriptedConsole;
using testing::write_file;

const std::string kDogResult = " A dog ran.\r\n\r\n";

class RotationKill : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        write_file("A.TXT", kTextA);
        write_file("LOOK.AT", "previous\r\n");
        add_file("A.TXT");
        automatic();
    }
    // A word search for word; the status it ended the program with, 0 when it returned.
    int search_for(const char* word, ScriptedConsole& console) {
        state_.words[0].assign(word);
        state_.word_count = 1;
        try {
            word_search(console, state_, associations_);
        } catch (const ProgramExit& e) {
            return e.status();
        }
        return 0;
    }
    static bool one_file(const char* a, const char* b) {
        return exists(a) && exists(b) && std::filesystem::equivalent(a, b);
    }
};

// Where the file system has a rename that refuses to replace, the rotation has no moment at
// which a kill leaves two names on one file: the hook that ends the program half-way through
// a rename by linking is never reached.
TEST_F(RotationKill, RenamesThatRefuseToReplaceHaveNoHalfWay) {
    write_file("probe", "");
    if (::renameat2(AT_FDCWD, "probe", AT_FDCWD, "probe2", RENAME_NOREPLACE) != 0) {
        GTEST_SKIP() << "this file system has no rename that refuses to replace";
    }
    for (const char* target : {"LOOK.LAS", "LOOK.AT"}) {
        SCOPED_TRACE(target);
        fault::end_program_in_rename(target, SIGKILL);
        ScriptedConsole console;
        EXPECT_EQ(search_for("cat", console), 0);
        fault::clear();
        EXPECT_FALSE(one_file("LOOK.AT", "LOOK.LAS"));
        EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
        EXPECT_FALSE(exists("$TEMP$.$-$"));
    }
}

// Where renames go by a link and an unlink, a kill between the two leaves one file under two
// names; the next search finishes the rotation before it starts, so that it ends as if the
// killed one had ended in full.
TEST_F(RotationKill, ASearchAfterARenameKilledHalfWayFinishesIt) {
    const struct {
        const char* target;
        const char* linked;   // the name the killed rename left on the target's file
    } kills[] = {{"LOOK.LAS", "LOOK.AT"}, {"LOOK.AT", "$TEMP$.$-$"}};
    for (const auto& kill : kills) {
        SCOPED_TRACE(kill.target);
        write_file("LOOK.AT", "previous\r\n");
        fault::rename_by_linking();
        fault::end_program_in_rename(kill.target, SIGKILL);
        ScriptedConsole killed;
        ASSERT_EQ(search_for("cat", killed), 128 + SIGKILL);
        ASSERT_TRUE(one_file(kill.linked, kill.target));

        ScriptedConsole next;
        EXPECT_EQ(search_for("dog", next), 0);
        fault::clear();
        EXPECT_FALSE(one_file("LOOK.AT", "LOOK.LAS"));
        EXPECT_BYTES(kDogResult, read_file("LOOK.AT"));
        EXPECT_BYTES(kCatResult, read_file("LOOK.LAS"));
        EXPECT_FALSE(exists("$TEMP$.$-$"));
    }
}

// The new result text is put on the disk before it replaces LOOK.AT: a sync that fails is a
// result not written in full, and nothing is replaced.
TEST_F(RotationKill, AResultThatCannotBeSyncedReplacesNothing) {
    write_file("LOOK.LAS", "older\r\n");
    fault::fail_syncs_of("$TEMP$");
    ScriptedConsole console;
    EXPECT_EQ(search_for("cat", console), 0);
    fault::clear();
    EXPECT_TRUE(console.output().ends_with(
        "unable to write $TEMP$.$-$: results not complete\n"
        "LOOK.AT and LOOK.LAS not replaced; $TEMP$.$-$ kept for the next search\n"))
        << testing::visible(console.output());
    EXPECT_EQ(console.pauses(), 1);
    EXPECT_BYTES("previous\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES("older\r\n", read_file("LOOK.LAS"));
    EXPECT_BYTES(kCatResult, read_file("$TEMP$.$-$"));
}

}  // namespace
}  // namespace mirdan::search
