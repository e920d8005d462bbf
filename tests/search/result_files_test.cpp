// The result files across searches that were killed or met a full disk: a result that could
// not be written in full replaces nothing, LOOK.AT and LOOK.LAS never end up as one file, and
// every append to a result file starts on a line of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/file.hpp"
#include "search/cross_search.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"
#include "support/write_faults.hpp"

namespace mirdan::search {
namespace {

using testing::exists;
using testing::read_file;
using testing::ScriptedConsole;
using testing::write_file;

const std::string kCatScreen =
    pass("A.TXT", "cat") + kWordScan + shown("A.TXT", 0, "The cat sat.") + kWordScan +
    shown("A.TXT", 0x17, " The cat ate fish.") + kWordScan + kEndShown;
// What a cross search with X.TXT (DOG, RAN) appends after a search for cat.
const std::string kDogResult = " A dog ran.\r\n\r\n";

bool one_file(const char* a, const char* b) {
    return exists(a) && exists(b) && std::filesystem::equivalent(a, b);
}

class ResultFiles : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        write_file("A.TXT", kTextA);
        write_file("X.TXT", "A dog ran.");
        add_file("A.TXT");
        automatic();
    }
    void search_for_cat(ScriptedConsole& console) {
        state_.words[0].assign("cat");
        state_.word_count = 1;
        word_search(console, state_, associations_);
    }
    void cross_search_after_cat() {
        state_.known.clear();
        ScriptedConsole earlier;
        state_.known.check(earlier, 0);      // the sentences the search for cat showed
        state_.known.check(earlier, 0x17);
        ScriptedConsole console("X.TXT\n");
        cross_search(console, state_, associations_);
    }
};

// --- A result not written in full --------------------------------------------------------------

// The disk fills up while the result text is written: LOOK.AT and LOOK.LAS stay as they were,
// the screen says so, and what was written waits in the temporary result file, which the next
// search continues. The cut result used to become LOOK.AT and the older LOOK.LAS was deleted.
TEST_F(ResultFiles, AResultNotWrittenInFullReplacesNothing) {
    const std::string kept =
        "unable to write $TEMP$.$-$: results not complete\n"
        "LOOK.AT and LOOK.LAS not replaced; $TEMP$.$-$ kept for the next search\n";
    const long budgets[] = {0, 10, static_cast<long>(kCatResult.size()) - 1};
    for (long budget : budgets) {
        SCOPED_TRACE(budget);
        write_file("LOOK.AT", "previous\r\n");
        write_file("LOOK.LAS", "older\r\n");
        std::filesystem::remove("$TEMP$.$-$");
        fault::fail_writes_after("$TEMP$", budget);
        ScriptedConsole console;
        search_for_cat(console);
        fault::clear();
        EXPECT_BYTES(kCatScreen + kept, console.output());
        EXPECT_EQ(console.pauses(), 1);
        EXPECT_BYTES("previous\r\n", read_file("LOOK.AT"));
        EXPECT_BYTES("older\r\n", read_file("LOOK.LAS"));
        const std::string cut = kCatResult.substr(0, static_cast<std::size_t>(budget));
        EXPECT_BYTES(cut, read_file("$TEMP$.$-$"));
        // The results index and the note file are written as after any search.
        EXPECT_TRUE(exists("$T-E-M-P.HSH"));
        EXPECT_FALSE(state_.use_results);

        ScriptedConsole next;
        search_for_cat(next);
        EXPECT_BYTES(kCatScreen, next.output());
        EXPECT_BYTES(cut + (cut.empty() || cut.ends_with("\n") ? "" : "\r\n") + kCatResult,
                     read_file("LOOK.AT"));
        EXPECT_BYTES("previous\r\n", read_file("LOOK.LAS"));
        EXPECT_FALSE(exists("$TEMP$.$-$"));
    }
}

// --- Line ends before every append --------------------------------------------------------------

// The cross search appends to LOOK.AT itself; a last line left without its line end (a kill,
// a full disk, an edit) gets one first, as the temporary result file does. Its first sentence
// used to be glued onto that line.
TEST_F(ResultFiles, TheCrossSearchEndsAnUnendedLastLineFirst) {
    const std::string cases[][2] = {
        {"previous\r\n The cat", "previous\r\n The cat\r\n"},
        {"previous\r", "previous\r\r\n"},
        {"previous\r\n", "previous\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::visible(c[0]));
        write_file("LOOK.AT", c[0]);
        cross_search_after_cat();
        EXPECT_BYTES(c[1] + kDogResult, read_file("LOOK.AT"));
    }
}

// --- A rotation killed half-way ---------------------------------------------------------------

// Where a rename is made by a link and an unlink, a kill between the two leaves one file under
// both names. The next search finishes the rotation first: one file was changed through both
// names by every later append.
struct LinkCase {
    const char* name;
    const char* linked;   // made a second name of
    const char* target;
};

const LinkCase kLinkCases[] = {
    {"killed renaming LOOK.AT to LOOK.LAS", "LOOK.AT", "LOOK.LAS"},
    {"killed renaming $TEMP$.$-$ to LOOK.AT", "$TEMP$.$-$", "LOOK.AT"},
};

// The files as the killed search left them: the result before it ("previous"), the result of
// the search ("killed search") in the temporary result file, one of them under a second name.
void leave_killed_rotation(const LinkCase& c) {
    for (const char* name : {"LOOK.AT", "LOOK.LAS", "$TEMP$.$-$"}) std::filesystem::remove(name);
    write_file("LOOK.AT", "previous\r\n");
    write_file("$TEMP$.$-$", "killed search\r\n");
    if (std::string(c.linked) == "LOOK.AT") {
        ASSERT_EQ(::link("LOOK.AT", "LOOK.LAS"), 0);
    } else {
        write_file("LOOK.LAS", "older\r\n");
        std::filesystem::remove("LOOK.AT");
        ASSERT_EQ(::link("$TEMP$.$-$", "LOOK.AT"), 0);
    }
    ASSERT_TRUE(one_file(c.linked, c.target));
}

TEST_F(ResultFiles, AWordSearchFinishesAKilledRotationFirst) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        leave_killed_rotation(c);
        ScriptedConsole console;
        search_for_cat(console);
        EXPECT_BYTES(kCatScreen, console.output());
        EXPECT_FALSE(one_file("LOOK.AT", "LOOK.LAS"));
        EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
        EXPECT_BYTES("killed search\r\n", read_file("LOOK.LAS"));
        EXPECT_FALSE(exists("$TEMP$.$-$"));
    }
}

TEST_F(ResultFiles, ACrossSearchFinishesAKilledRotationFirst) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        leave_killed_rotation(c);
        const std::string previous =
            std::string(c.linked) == "LOOK.AT" ? "previous\r\n" : "older\r\n";
        cross_search_after_cat();
        EXPECT_FALSE(one_file("LOOK.AT", "LOOK.LAS"));
        EXPECT_BYTES("killed search\r\n" + kDogResult, read_file("LOOK.AT"));
        EXPECT_BYTES(previous, read_file("LOOK.LAS"));
        EXPECT_FALSE(exists("$TEMP$.$-$"));
    }
}

}  // namespace
}  // namespace mirdan::search
