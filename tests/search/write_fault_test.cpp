// Both searches on a disk that fills up: a result stream, the note stream or the results index
// that loses writes is named in one line with one pause, and the end step still runs in full
// (a temporary result file that loses writes replaces nothing: see result_files_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "search/cross_search.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"
#include "support/write_faults.hpp"

namespace mirdan::search {

using base::ProgramExit;

namespace {

using testing::ScriptedConsole;
using testing::bytes;
using testing::exists;
using testing::read_file;
using testing::write_file;


struct FaultCase {
    const char* name;
    const char* fragment;   // the file whose writes fail
    long budget;            // bytes of it that still reach the disk
    std::string message;    // written after the search's own output
    std::string result;     // LOOK.AT afterwards
    std::string notes;      // the note file afterwards
    bool results_index;     // whether "$T-E-M-P.HSH" is left, whole
};

class SearchWriteFault : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        write_file("A.TXT", kTextA);
        write_file("LOOK.AT", "previous\r\n");
        add_file("A.TXT");
        automatic();
    }
    void expect_files(const FaultCase& c, const std::string& results_index) {
        EXPECT_BYTES(c.result, read_file("LOOK.AT"));
        EXPECT_BYTES(c.notes, read_file("$AVE-1T.---"));
        if (c.results_index) {
            EXPECT_BYTES(results_index, read_file("$T-E-M-P.HSH"));
        } else {
            EXPECT_FALSE(exists("$T-E-M-P.HSH"));
        }
    }
};

TEST_F(SearchWriteFault, WordSearchNamesTheFileAndStillRotatesTheResults) {
    const std::string full = "The cat sat.\r\n The cat ate fish.\r\n\r\n";
    const std::string notes = " A.TXT 0 83 \r\n A.TXT 17 83 \r\n";
    const FaultCase cases[] = {
        // The record the failed write tore is cut off again at once.
        {"note file", "$AVE-1T.---", 5, "unable to write $AVE-1T.---: results not complete\n",
         full, "", true},
        {"results index", "$T-E-M-P", 3, "unable to write $T-E-M-P.HSH\n", full, notes, false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("LOOK.AT", "previous\r\n");
        write_file("$T-E-M-P.HSH", "old");
        std::remove("$AVE-1T.---");
        state_.words[0].assign("cat");
        state_.word_count = 1;

        ScriptedConsole console;
        {
            fault::FailingWrites failing(c.fragment, c.budget);
            word_search(console, state_, associations_);
        }

        EXPECT_BYTES(pass("A.TXT", "cat") + kWordScan + shown("A.TXT", 0, "The cat sat.") +
                         kWordScan + shown("A.TXT", 0x17, " The cat ate fish.") + kWordScan +
                         kEndShown + c.message,
                     console.output());
        EXPECT_EQ(console.pauses(), 1);
        expect_files(c, bytes("41a3 4383 46a4 5383 00 ffffffff"));
        EXPECT_BYTES("previous\r\n", read_file("LOOK.LAS"));
        EXPECT_FALSE(exists("$TEMP$.$-$"));
        EXPECT_FALSE(state_.use_results);
    }
}

TEST_F(SearchWriteFault, CrossSearchNamesTheFileAndStillEnds) {
    const std::string full = "previous\r\n A dog ran.\r\n\r\n";
    const std::string notes = " A.TXT c a3 \r\n";
    const FaultCase cases[] = {
        {"LOOK.AT", "LOOK.AT", 4, "unable to write LOOK.AT: results not complete\n",
         "previous\r\n A d", notes, true},
        // The record the failed write tore is cut off again at once.
        {"note file", "$AVE-1T.---", 5, "unable to write $AVE-1T.---: results not complete\n",
         full, "", true},
        {"results index", "$T-E-M-P", 0, "unable to write $T-E-M-P.HSH\n", full, notes, false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("LOOK.AT", "previous\r\n");
        write_file("$T-E-M-P.HSH", "old");
        std::remove("$AVE-1T.---");
        write_file("X.TXT", "A dog ran.");   // the cross signatures DOG and RAN
        state_.known.clear();
        ScriptedConsole console("X.TXT\n");
        {
            fault::FailingWrites failing(c.fragment, c.budget);
            cross_search(console, state_, associations_);
        }

        EXPECT_BYTES("\nenter crossfile name\n*" + kCrossScan + shown("A.TXT", 0xc, " A dog ran.") +
                         kCrossScan + kEndShown + "*" + kCrossScan + "known(1)" + kCrossScan +
                         "known(2)" + c.message,
                     console.output());
        EXPECT_EQ(console.pauses(), 1);
        expect_files(c, bytes("44a3 5213 00 ffffffff"));
    }
}

// A sentence index built by the search that cannot be written in full is removed, named once,
// and ends the search as an index that cannot be opened does.
// An index that cannot be written for a full disk is built in memory for the search, which
// finds every hit and says once why no index is kept; it used to end the program.
TEST_F(SearchWriteFault, ASentenceIndexThatCannotBeWrittenIsKeptInMemory) {
    state_.words[0].assign("cat");
    state_.word_count = 1;
    ScriptedConsole console;
    {
        fault::FailingWrites failing("A.HSH", 6);
        word_search(console, state_, associations_);
    }
    const std::string line = "index of A.TXT kept in memory: No space left on device\n";
    const std::string& out = console.output();
    ASSERT_EQ(out.find(pass("A.TXT", "cat") + line), 0u) << testing::visible(out);
    EXPECT_EQ(out.find(line, pass("A.TXT", "cat").size() + 1), std::string::npos);
    EXPECT_EQ(out.find("unable to write"), std::string::npos);
    EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
    EXPECT_FALSE(exists("A.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());
}

}  // namespace
}  // namespace mirdan::search
