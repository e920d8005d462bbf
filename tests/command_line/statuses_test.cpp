// What the commands say and the statuses they end with, as a shell sees them.
#include <gtest/gtest.h>

#include <cerrno>

#include "command_line/command_line_fixture.hpp"

namespace mirdan::command_line {
namespace {

using testing::write_file;

// Ends the usage errors of find alone: a missing file, though also status 2, is told without it.
// Being a pointer, it is added to a std::string in the rows below, since two character pointers
// cannot be added.
constexpr const char* kTryFind = "Try 'mirdan find --help' for more information.\n";

// One command line and all that is checked of its run. Messages are compared whole, output only
// for being there or not.
struct StatusCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // The whole of standard error, so an empty string demands that the command says nothing there.
    std::string err;
    bool prints;   // something on standard output
};

// In the find rows 0 means a hit, 1 no hit and 2 trouble, and trouble outweighs hits: with
// MISSING.TXT beside BEES.TXT the sentence is still printed, yet the status is 2. A word that can
// match nothing is told on standard error but counts as no hit, so it ends with 1.
const StatusCase kStatusCases[] = {
    {"found", {"find", "queen", "BEES.TXT"}, 0, "", true},
    {"nothing found", {"find", "kangaroo", "BEES.TXT"}, 1, "", false},
    {"a path missing, the others searched", {"find", "queen", "MISSING.TXT", "BEES.TXT"}, 2,
     "mirdan: MISSING.TXT: No such file or directory\n", true},
    {"an index name is no text", {"find", "queen", "NOTES.HSH"}, 2, "mirdan: NOTES.HSH: an index name, not a text\n",
     false},
    {"a common word", {"find", "the", "BEES.TXT"}, 1, "mirdan: the: a common word that no index holds: it matches none\n",
     false},
    // TAL has THE's signature: the sentence is a candidate, but holds THE only as a stop word.
    {"a common word beside a word of its signature", {"find", "the", "TWIN.TXT"}, 1,
     "mirdan: the: a common word that no index holds: it matches none\n", false},
    {"a word no letters make", {"find", "don't", "BEES.TXT"}, 1,
     "mirdan: don't: only the letters A to Z form words: it matches none\n", false},
    {"no word", {"find"}, 2, std::string("mirdan find: no word to find\n") + kTryFind, false},
    {"an empty word", {"find", "-e", ""}, 2, std::string("mirdan find: an empty word finds nothing\n") + kTryFind, false},
    {"an unknown long option", {"find", "--bogus", "queen"}, 2,
     std::string("mirdan find: unrecognized option '--bogus'\n") + kTryFind, false},
    {"an unknown short option", {"find", "-x", "queen"}, 2, std::string("mirdan find: invalid option -- 'x'\n") + kTryFind,
     false},
    {"an option without its argument", {"find", "-e"}, 2,
     std::string("mirdan find: option requires an argument -- 'e'\n") + kTryFind, false},
    {"a colour that is none", {"find", "--color=pink", "queen"}, 2,
     std::string("mirdan find: --color takes auto, always or never, not 'pink'\n") + kTryFind, false},
    {"words and a cross file", {"find", "-e", "queen", "--cross", "BEES.TXT"}, 2,
     std::string("mirdan find: --cross finds the words of its file, not words given\n") + kTryFind, false},
    {"a word file missing", {"find", "-f", "WORDS"}, 2, "mirdan: WORDS: No such file or directory\n", false},
    {"help", {"find", "--help"}, 0, "", true},
    {"an index missing", {"index", "--check", "BEES.TXT"}, 1, "", true},
    {"index help", {"index", "-h"}, 0, "", true},
    {"index with an unknown option", {"index", "--all"}, 2,
     "mirdan index: unrecognized option '--all'\nTry 'mirdan index --help' for more information.\n", false},
    {"no note file", {"notes"}, 2, "mirdan: $AVE-1T.---: No such file or directory\n", false},
    {"two note files", {"notes", "A", "B"}, 2,
     "mirdan notes: one note file at most, not 'B' too\nTry 'mirdan notes --help' for more information.\n", false},
};

class StatusTest : public testing::TempDirTest {};

TEST_F(StatusTest, StatusesAndMessagesAsAShellSeesThem) {
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(c.name);
        // The rows run in one test and so in one folder: what a row leaves behind is there for the
        // next, and a row that needs a file missing must name one that is not written here.
        write_file("BEES.TXT", "The queen lays. Drones fly.");
        // Readable text under an index name, so the refusal expected in the table cannot come from
        // the contents.
        write_file("NOTES.HSH", "The queen lays.");
        write_file("TWIN.TXT", "The tal grows.");
        const CommandRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(!result.out.empty(), c.prints) << result.out;
    }
}

TEST_F(StatusTest, AClosedPipeEndsTheOutputQuietlyAndAFullDiskSaysSo) {
    std::string text;
    // 16 bytes a turn, 80000 in all, with the word in every sentence: the output is sure to pass
    // the 100 bytes at which it is made to fail.
    for (int i = 0; i < 5000; ++i) text += "The queen lays. ";
    write_file("T.TXT", text);
    struct Case {
        int error;
        int status;
        std::string err;
    };
    write_file("U.TXT", text);
    for (const Case& c : {Case{EPIPE, 0, ""}, Case{ENOSPC, 2, "mirdan: write error: No space left on device\n"}}) {
        // With workers or without, the failure must look the same from outside.
        for (std::size_t workers : {0, 3}) {
            // New streams for each run, so that the bytes counted towards the failure and those
            // compared below start from none.
            StringStream out;
            StringStream err;
            out.fail_after(100, c.error);
            Streams streams{out, err, {}};
            streams.surroundings.workers = workers;
            EXPECT_EQ(run_command({"find", "queen", "T.TXT", "U.TXT"}, streams), c.status) << workers;
            EXPECT_EQ(err.bytes(), c.err) << workers;
            // Exactly the bytes taken before the failure: nothing is written after it, and nothing
            // before it is lost.
            EXPECT_EQ(out.bytes().size(), 100u) << workers;
        }
    }
}

}  // namespace
}  // namespace mirdan::command_line
