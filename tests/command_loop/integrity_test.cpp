// Nothing lost, nothing wrong, through whole commands: indexes built whole or not at all and
// rebuilt when their text is newer, files that are not regular refused as missing ones are,
// torn records mended before a search appends, indexes of paths beside their texts, long words.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "index/sentence_index.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"
#include "system/signals.hpp"

namespace mirdan::command_loop {

using base::EndOfInput;
using base::ProgramExit;
using files::File;
using files::FileKind;
using files::FileMode;
using system::note_ending_signals;

namespace {

using testing::exists;
using testing::read_file;
using testing::ScriptedConsole;
using testing::write_file;

// Sentences at 0, 12 (0xc) and 23 (0x17); cat is in the first and the third.
const std::string kText = "The cat sat. A dog ran.\r\nThe cat ate fish.";
const std::string kCatResult = "The cat sat.\r\n The cat ate fish.\r\n\r\n";

struct LoopRun {
    std::string output;
    int status = 0;
    int pauses = 0;
};

// The regular files of the current directory with their bytes (nothing else is ever read).
std::map<std::string, std::string> regular_files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[entry.path().filename().string()] = read_file(entry.path().filename().string());
        }
    }
    return files;
}

class IntegrityTest : public testing::TempDirTest {
protected:
    // One run of the program's loop from the start, on the scripted keys.
    LoopRun run(const std::string& keys) {
        RunState state;
        ScriptedConsole console(keys);
        LoopRun result;
        try {
            result.status = run_command_loop(console, state);
        } catch (const ProgramExit& e) {
            result.status = e.status();
        } catch (const EndOfInput&) {
            result.status = -1000;
        }
        result.output = console.output();
        result.pauses = console.pauses();
        return result;
    }
};

// --- Files that are not regular --------------------------------------------------------------

enum class Odd { fifo, null_device, zero_device };

void make_odd(const char* name, Odd odd) {
    switch (odd) {
    case Odd::fifo: ASSERT_EQ(::mkfifo(name, 0644), 0); break;
    case Odd::null_device: ASSERT_EQ(::symlink("/dev/null", name), 0); break;
    case Odd::zero_device: ASSERT_EQ(::symlink("/dev/zero", name), 0); break;
    }
}

struct OddCase {
    const char* command;
    const char* name;   // what is made a FIFO or a device
    const char* keys;
    const char* note_file;   // written before the run when set
};

// Each command meets the odd file by the path of a missing one: same screen, same pauses, same
// status, same files. A FIFO blocked each of them in open(); /dev/null passed as an empty text,
// and /dev/zero made the index build endless.
const OddCase kOddCases[] = {
    {"F", "ODD.TXT", "fODD.TXT\nq", nullptr},
    {"H", "ODD.TXT", "hODD.TXT\nq", nullptr},
    {"C", "ODD.TXT", "cODD.TXT\n\nq", nullptr},
    {"@", "ODD.TXT", "@+ODD.TXT\nq", nullptr},
    {"$ edit", "ODD.TXT", "$2ODD.TXT\nrq", nullptr},
    {"L, a note record", "ODD.TXT", "Lq", " ODD.TXT 0 83 \r\n"},
    {"L, the note file", "$AVE-1T.---", "L", nullptr},
};

TEST_F(IntegrityTest, FilesThatAreNotRegularAreRefusedAsMissingOnes) {
    testing::ScopedVariable no_editor("COMSPEC", "/bin/false");
    for (const OddCase& c : kOddCases) {
        for (Odd odd : {Odd::fifo, Odd::null_device, Odd::zero_device}) {
            SCOPED_TRACE(std::string(c.command) + ", kind " + std::to_string(static_cast<int>(odd)));
            if (c.note_file) write_file("$AVE-1T.---", c.note_file);
            const LoopRun missing = run(c.keys);
            const auto missing_files = regular_files();
            make_odd(c.name, odd);
            const LoopRun refused = run(c.keys);
            EXPECT_BYTES(missing.output, refused.output);
            EXPECT_EQ(missing.pauses, refused.pauses);
            EXPECT_EQ(missing.status, refused.status);
            EXPECT_TRUE(regular_files() == missing_files);
            ASSERT_EQ(::unlink(c.name), 0);
            std::filesystem::remove("$AVE-1T.---");
        }
    }
}

// Where an index belongs, a FIFO is an index that can be neither opened nor built.
TEST_F(IntegrityTest, AFifoWhereAnIndexBelongsEndsTheSearch) {
    write_file("A.TXT", kText);
    ASSERT_EQ(::mkfifo("A.HSH", 0644), 0);
    LoopRun r = run("awcat\nfA.TXT\ng");
    EXPECT_EQ(r.status, -2);
    EXPECT_TRUE(r.output.ends_with("file is A.TXT word is cat\nunable to open A.HSH"))
        << testing::visible(r.output);
}

// --- Indexes built whole or not at all --------------------------------------------------------

// A build that ends half-way (a kill, a crash) leaves no index under its name, so the next
// search builds it and finds every sentence; a half index was trusted for good.
TEST_F(IntegrityTest, AnIndexBuildStoppedHalfWayLeavesNoIndex) {
    write_file("A.TXT", kText);
    {
        fault::ProgramEndAtWrite killed("A.HSH", 10, SIGKILL);
        EXPECT_EQ(run("awcat\nfA.TXT\ng").status, 128 + SIGKILL);
        EXPECT_FALSE(exists("A.HSH"));
        EXPECT_TRUE(testing::partial_files().empty());
    }
    EXPECT_EQ(run("awcat\nfA.TXT\ngq").status, 0);
    EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
}

// What a build killed outright leaves beside the index is never read as one, and the next
// build of that index removes it. A user's file of a name near the temporaries' is kept.
TEST_F(IntegrityTest, AKilledBuildsLeftoverIsRemovedByTheNextBuild) {
    write_file("A.TXT", kText);
    const std::string leftover = files::AtomicFile::temporary_name("A.HSH", testing::ended_pid(), 0);
    write_file(leftover, testing::bytes("00 00000000 4383"));
    write_file("A.HSH.partial", "the user's own");
    EXPECT_EQ(run("awcat\nfA.TXT\ngq").status, 0);
    EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
    EXPECT_FALSE(exists(leftover));
    EXPECT_BYTES("the user's own", read_file("A.HSH.partial"));
    EXPECT_TRUE(exists("A.HSH"));
}

// Ctrl-C or SIGTERM during a build ends the program at the build's next block, with the
// signal's status, and leaves no index; the build used to run to its end deaf to them.
TEST_F(IntegrityTest, ASignalEndsAnIndexBuildAtOnceAndLeavesNoIndex) {
    note_ending_signals();   // the handlers that note a pending signal, as the program's console installs them
    write_file("A.TXT", kText);
    for (const char* keys : {"hA.TXT\nq", "awcat\nfA.TXT\ngq"}) {
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_EQ(run(keys).status, 128 + SIGTERM) << keys;
        EXPECT_FALSE(exists("A.HSH")) << keys;
        EXPECT_TRUE(testing::partial_files().empty()) << keys;
    }
}

// The same for a text large enough to be indexed in slices on workers, and on one thread.
TEST_F(IntegrityTest, ASignalEndsABuildInSlicesAtOnceAndLeavesNoIndex) {
    note_ending_signals();
    std::string big;
    while (big.size() < (std::size_t{3} << 20)) big += kText;
    write_file("A.TXT", big);
    for (const char* threads : {"4", "1"}) {
        testing::ScopedVariable workers("MIRDAN_THREADS", threads);
        for (const char* keys : {"hA.TXT\nq", "awcat\nfA.TXT\ngq"}) {
            ASSERT_EQ(std::raise(SIGINT), 0);
            EXPECT_EQ(run(keys).status, 128 + SIGINT) << keys << ", threads " << threads;
            EXPECT_FALSE(exists("A.HSH")) << keys;
            EXPECT_TRUE(testing::partial_files().empty()) << keys;
        }
    }
    // Built whole, in slices, it is the index one pass writes.
    std::string in_slices;
    for (const char* threads : {"4", "1"}) {
        testing::ScopedVariable workers("MIRDAN_THREADS", threads);
        std::filesystem::remove("A.HSH");
        EXPECT_EQ(run("hA.TXT\nq").status, 0);
        if (in_slices.empty()) {
            in_slices = read_file("A.HSH");
        } else {
            EXPECT_TRUE(in_slices == read_file("A.HSH"));
        }
    }
}

// --- Indexes older than their texts ------------------------------------------------------------

void make_newer(const char* name, const char* than) {
    namespace fs = std::filesystem;
    fs::last_write_time(name, fs::last_write_time(than) + std::chrono::seconds(1));
}

// An edited, replaced or shortened text gets a fresh index before it is searched, with the
// screen of a first build: the old index gave the old offsets, so wrong sentences or ".".
TEST_F(IntegrityTest, AnIndexOlderThanItsTextIsRebuiltFirst) {
    const std::string edits[] = {
        "Fish swim. The cat sleeps now. The cat ate. Done.",   // edited
        "The cat.",                                            // cut short
    };
    for (const std::string& edited : edits) {
        write_file("A.TXT", kText);
        ASSERT_EQ(run("awcat\nfA.TXT\ngq").status, 0);
        ASSERT_TRUE(exists("A.HSH"));
        write_file("A.TXT", edited);
        make_newer("A.TXT", "A.HSH");
        const LoopRun rebuilt = run("awcat\nfA.TXT\ngq");
        const std::string rebuilt_result = read_file("LOOK.AT");
        std::filesystem::remove("A.HSH");
        const LoopRun first_build = run("awcat\nfA.TXT\ngq");
        EXPECT_BYTES(first_build.output, rebuilt.output) << edited;
        EXPECT_BYTES(read_file("LOOK.AT"), rebuilt_result) << edited;
    }
}

// An index as new as its text, or newer, is used as it stands: here one that lists only the
// third sentence.
TEST_F(IntegrityTest, AnIndexAsNewAsItsTextIsUsed) {
    write_file("A.TXT", kText);
    write_file("A.HSH", testing::bytes("00 17000000 4383 00 ffffffff"));
    std::filesystem::last_write_time("A.HSH", std::filesystem::last_write_time("A.TXT"));
    EXPECT_EQ(run("awcat\nfA.TXT\ngq").status, 0);
    EXPECT_BYTES(" The cat ate fish.\r\n\r\n", read_file("LOOK.AT"));
}

// The cross file's index and an associations file's index are held to the same rule.
TEST_F(IntegrityTest, CrossAndAssociationIndexesOlderThanTheirTextsAreRebuilt) {
    write_file("A.TXT", kText);
    write_file("X.TXT", "Fish.");
    write_file("X.HSH", testing::bytes("00 00000000 4383 00 ffffffff"));   // says: cat
    make_newer("X.TXT", "X.HSH");
    EXPECT_EQ(run("afA.TXT\ncX.TXT\nq").status, 0);
    EXPECT_BYTES(" The cat ate fish.\r\n\r\n", read_file("LOOK.AT"));   // found by FISH alone

    write_file("X.HSH", testing::bytes("00 00000000 4383 00 ffffffff"));
    make_newer("X.TXT", "X.HSH");
    ASSERT_EQ(run("@=X.TXT\nr").status, -1000);
    EXPECT_BYTES(testing::bytes("00 00000000 46a4 00 05000000 00 ffffffff"), read_file("X.HSH"));
}

// --- Torn records ------------------------------------------------------------------------------

// A full disk tears the last reference record; the search that wrote it cuts it off at once,
// so that the reviewer reads every reference the next search writes. The glued records used to
// end the reading at the torn one.
TEST_F(IntegrityTest, ATornNoteRecordIsCutByTheSearchThatToreIt) {
    write_file("A.TXT", kText);
    {
        fault::FailingWrites disk_full("$AVE-1T.---", 20);
        EXPECT_EQ(run("awcat\nfA.TXT\ngq").status, 0);
    }
    EXPECT_BYTES(" A.TXT 0 83 \r\n", read_file("$AVE-1T.---"));
    EXPECT_EQ(run("awdog\nfA.TXT\ngq").status, 0);
    EXPECT_BYTES(" A.TXT 0 83 \r\n A.TXT c a3 \r\n", read_file("$AVE-1T.---"));
    const LoopRun review = run("Lcrq");
    EXPECT_NE(review.output.find("A.TXT at 0\n"), std::string::npos);
    EXPECT_NE(review.output.find("A.TXT at c\n"), std::string::npos) << testing::visible(review.output);
}

// A search killed while it wrote leaves the temporary result file without its last line end;
// the next search keeps that text and starts its own on a line of its own.
TEST_F(IntegrityTest, AnUnendedTemporaryResultGetsItsLineEndFirst) {
    write_file("A.TXT", kText);
    write_file("$TEMP$.$-$", "The cat sat.\r\n A dog");
    EXPECT_EQ(run("awcat\nfA.TXT\ngq").status, 0);
    EXPECT_BYTES("The cat sat.\r\n A dog\r\n" + kCatResult, read_file("LOOK.AT"));
}

// --- Index names of paths, whole words ---------------------------------------------------------

// Texts listed with a directory part have their indexes beside them: ./A.TXT and ./B.TXT both
// had ".HSH" once, so the second was searched at the first one's offsets.
TEST_F(IntegrityTest, TextsListedWithADirectoryPartKeepTheirOwnIndexes) {
    write_file("A.TXT", kText);
    write_file("B.TXT", "Dogs bark. A cat naps here.");
    ASSERT_EQ(run("awcat\nfA.TXT\nfB.TXT\ngq").status, 0);
    const std::string plain = read_file("LOOK.AT");
    for (const char* name : {"A.HSH", "B.HSH"}) std::filesystem::remove(name);
    ASSERT_EQ(run("awcat\nf./A.TXT\nf./B.TXT\ngq").status, 0);
    EXPECT_BYTES(plain, read_file("LOOK.AT"));
    EXPECT_TRUE(exists("A.HSH"));
    EXPECT_TRUE(exists("B.HSH"));
    EXPECT_FALSE(exists(".HSH"));

    // The text-file menu removes the index where the search keeps it.
    ASSERT_EQ(::mkdir("texts", 0755), 0);
    write_file("texts/BEES.TXT", "Bees hum.");
    ASSERT_EQ(run("htexts/BEES.TXT\nq").status, 0);
    ASSERT_TRUE(exists("texts/BEES.HSH"));
    ASSERT_EQ(run("$3texts/BEES.TXT\nrq").status, 0);
    EXPECT_FALSE(exists("texts/BEES.HSH"));
    EXPECT_FALSE(exists("texts/BEES.TXT"));
}

// A word is kept whole up to 49 characters, so its signature is the text's: a word of 20 and
// more letters was cut to 19 and found nothing, silently. The menu shows it in full.
TEST_F(IntegrityTest, ALongWordIsSearchedWhole) {
    write_file("A.TXT", "Plain words. Internationalization is long.");
    LoopRun r = run("awinternationalization\nfA.TXT\ngq");
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(" Internationalization is long.\r\n\r\n", read_file("LOOK.AT"));
    EXPECT_NE(r.output.find("  internationalization\n"), std::string::npos);
}


// --- Indexes stamped with their texts, names shared, texts named as indexes -----------------

// A text changed after the moment its build read it is newer than its index, however soon after
// the build: the index carries the time the text had when it was opened. The index used to carry
// the end of its build, so a sentence appended meanwhile was never found.
TEST_F(IntegrityTest, ATextChangedDuringItsBuildIsIndexedAgain) {
    write_file("A.TXT", kText);
    File text;
    ASSERT_TRUE(text.open("A.TXT", FileMode::read, FileKind::text));
    {
        File more;
        ASSERT_TRUE(more.open("A.TXT", FileMode::append, FileKind::binary));
        more.write(" A dog sat.");
    }
    {
        index::SentenceIndex built("A.TXT");
        ASSERT_TRUE(built.create());
        ASSERT_TRUE(built.build(text).index.is_open());
    }
    text.close();
    ASSERT_EQ(run("awsat\nfA.TXT\ngq").status, 0);
    EXPECT_BYTES("The cat sat.\r\n A dog sat.\r\n\r\n", read_file("LOOK.AT"));
}

void same_time(const char* name, const char* as) {
    std::filesystem::last_write_time(name, std::filesystem::last_write_time(as));
}

// BEES.TXT and BEES.OLD both have the index BEES.HSH. With the same modification time (copied
// with their times, say) the stamp cannot tell them apart: each is searched through an index
// built for itself, and one line names the texts that share it. BEES.OLD was searched through
// BEES.TXT's index: a sentence without the word was shown and the real one missed.
TEST_F(IntegrityTest, TextsThatShareAnIndexNameAreEachSearchedThroughTheirOwn) {
    write_file("BEES.TXT", "The queen rests. Workers fly far.");
    write_file("BEES.OLD", "Drones wait here. The queen flies out.");
    same_time("BEES.OLD", "BEES.TXT");
    const LoopRun current = run("awqueen\nfBEES.TXT\ngq");
    EXPECT_NE(current.output.find("index BEES.HSH is shared by BEES.TXT, BEES.OLD: built for BEES.TXT\n"),
              std::string::npos) << testing::visible(current.output);
    EXPECT_BYTES("The queen rests.\r\n\r\n", read_file("LOOK.AT"));
    const LoopRun old = run("awqueen\nfBEES.OLD\ngq");
    EXPECT_NE(old.output.find("index BEES.HSH is shared by BEES.OLD, BEES.TXT: built for BEES.OLD\n"),
              std::string::npos) << testing::visible(old.output);
    EXPECT_BYTES(" The queen flies out.\r\n\r\n", read_file("LOOK.AT"));

    // Once the other file is gone, the index is stored and used as any other.
    std::filesystem::remove("BEES.OLD");
    ASSERT_EQ(run("awqueen\nfBEES.TXT\ngq").status, 0);
    const auto built_at = std::filesystem::last_write_time("BEES.HSH");
    const std::string index = read_file("BEES.HSH");
    const LoopRun alone = run("awqueen\nfBEES.TXT\ngq");
    EXPECT_EQ(alone.output.find("shared"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time("BEES.HSH"), built_at);
    EXPECT_BYTES(index, read_file("BEES.HSH"));
}

// A text whose index name is its own name would be overwritten by its index: every command that
// takes a text refuses it where it is named, and the text keeps its bytes. h NOTES.HSH wrote
// the index over the text.
TEST_F(IntegrityTest, ATextNamedAsItsOwnIndexIsRefused) {
    struct Case {
        const char* command;
        const char* keys;
        const char* said;
        int pauses;
    };
    const Case cases[] = {
        {"F", "fnotes.hsh\nq", "notes.hsh is an index name, not a text\n", 3},
        {"H", "hNOTES.HSH\nq", "NOTES.HSH is an index name, not a text\n", 3},
        {"C", "cNOTES.HSH\n\nq", "NOTES.HSH is an index name, not a text\n", 0},
        {"@", "@+NOTES.HSH\nq",
         "NOTES.HSH is an index name, not a text\nASSOCIATIONS not understood; please check files\n", 3},
    };
    const std::string text = "Bees hum. Notes of mine.";
    const int loop_pauses = run("q").pauses;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        write_file("NOTES.HSH", text);
        const LoopRun r = run(c.keys);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.output.find(c.said), std::string::npos) << testing::visible(r.output);
        EXPECT_EQ(r.pauses, loop_pauses + c.pauses);
        EXPECT_BYTES(text, read_file("NOTES.HSH"));
        EXPECT_TRUE(testing::partial_files().empty());
    }
    // The refused name never joins the file list.
    EXPECT_EQ(run("fNOTES.HSH\nq").output.find("NOTES.HSH\n  "), std::string::npos);
}

// The associations loader makes the index's temporary before it opens the text, so a place
// where no index can be made is named by the index.
TEST_F(IntegrityTest, AnAssociationsIndexThatCannotBeMadeIsNamed) {
    const LoopRun r = run("@+nodir/W.TXT\nq");
    EXPECT_NE(r.output.find("unable to open nodir/W.HSH\nASSOCIATIONS not understood"), std::string::npos)
        << testing::visible(r.output);
    EXPECT_EQ(r.output.find("unable to open nodir/W.TXT"), std::string::npos);
}

// A full disk in the middle of a rebuild of a stale index ends the search as before, and the
// old index is still there for the next try: nothing is thrown away that was not replaced.
TEST_F(IntegrityTest, AFullDiskKeepsTheOldIndex) {
    write_file("A.TXT", kText);
    write_file("A.HSH", "old index");
    make_newer("A.HSH", "A.TXT");   // not the text's stamp: to be built again
    fault::fail_writes_after("A.HSH", 3);
    const LoopRun full = run("awcat\nfA.TXT\ngq");
    fault::clear();
    // The search goes on with the index built in memory, and finds every hit.
    EXPECT_EQ(full.status, 0);
    EXPECT_NE(full.output.find("index of A.TXT kept in memory: No space left on device\n"),
              std::string::npos) << testing::visible(full.output);
    EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
    EXPECT_BYTES("old index", read_file("A.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());
    std::filesystem::remove("LOOK.AT");
    EXPECT_EQ(run("awcat\nfA.TXT\ngq").status, 0);
    EXPECT_BYTES(kCatResult, read_file("LOOK.AT"));
}

}  // namespace
}  // namespace mirdan::command_loop
