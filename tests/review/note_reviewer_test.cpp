// The note reviewer through its two entries: note-file review over hand-written note files and
// single-hit review over a text the caller keeps open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/fixed_text.hpp"
#include "base/program_exit.hpp"
#include "review/note_reviewer.hpp"
#include "review_fixtures.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::review {

using base::EndOfInput;
using base::ProgramExit;
using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using namespace fixtures;
using mirdan::testing::ScriptedConsole;
using mirdan::testing::write_file;

// Scripted keys run the reviewer, and its whole console output is compared with text put together
// from reference(), for a displayed sentence, and key(), for one key at the menu. Note-file review
// opens the texts named in the records itself, so its tests also cover missing files and open
// descriptors. Single-hit review gets an open text and must leave it open for its caller.
const std::string kOne = kExample + " Then we go home.\r\n";
// The first sentence fills offsets 0 to 10, so the second, with its leading blank, starts at 11,
// written b in a note.
const std::string kTwo = "Alpha beta. Gamma delta.\r\n";

// The reference line and the sentence as showing a reference prints them.
std::string reference(const std::string& name, const std::string& hex, const std::string& shown) {
    return name + " at " + hex + "\n" + W + shown + M;
}

// One key at the menu: the menu, the key echoed in the case it was typed, and an empty line.
std::string key(char k) { return kMenu + k + "\n\n"; }

int open_descriptors() {
    // The descriptor that reads the folder is counted as well, so a result is useful only in
    // comparison with another call.
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class NoteReviewerTest : public mirdan::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        write_file("ONE.TXT", kOne);
        write_file("TWO.TXT", kTwo);
    }
    // Reviews the note file NOTE.--- holding note with the keys given; returns the output.
    std::string review(const std::string& note, const std::string& keys) {
        write_file("NOTE.---", note);
        console_ = std::make_unique<ScriptedConsole>(keys);
        review_note_file(*console_, "NOTE.---");
        // A review that ends too early would otherwise pass unnoticed whenever its output happens
        // to match.
        EXPECT_EQ(console_->unread(), 0u) << "keys left unread";
        return console_->output();
    }
    std::unique_ptr<ScriptedConsole> console_;
};

const std::string kTwoReferences = " ONE.TXT 0 83 \r\n TWO.TXT b 44 \r\n";

TEST_F(NoteReviewerTest, ContinueGoesToTheNextReferenceAndTheEndReturns) {
    // The second c finds no further record, so the review returns without asking for another key.
    EXPECT_BYTES(reference("ONE.TXT", "0", kExample) + key('C') +
                     reference("TWO.TXT", "b", " Gamma delta.") + key('c'),
                 review(kTwoReferences, "Cc"));
}

TEST_F(NoteReviewerTest, ReturnLeavesTheRestOfTheNoteFile) {
    EXPECT_BYTES(reference("ONE.TXT", "0", kExample) + key('r'), review(kTwoReferences, "r"));
}

TEST_F(NoteReviewerTest, ViewThenTabulateThenDisplayAgain) {
    // V near the start shows the file from its first byte; T after V still tabulates the
    // displayed sentence; D after V reads the sentence again from its position.
    const std::string shown = reference("ONE.TXT", "0", kExample);
    // The line end \r\n of the file is shown as a single \n. The keys x and line feed have no
    // meaning in the menu and just bring it up again.
    EXPECT_BYTES(shown + key('v') + W + kExample + " Then we go home.\n" + M +
                     key('T') + kExampleTable + "\n" +
                     key('x') + key('\n') +
                     key('d') + shown +
                     key('t') + kExampleTable + "\n" + key('R'),
                 review(" ONE.TXT 0 83 \r\n", "vTx\ndtR"));
}

TEST_F(NoteReviewerTest, ViewNearTheEndOfAFileShowsFewerCharacters) {
    // The full stop is byte 1899, so the last sentence starts at 1900, which is 76c. The view
    // begins 750 bytes earlier, at 1150, and the text has 1922 bytes, so 772 are left to show.
    const std::string big = std::string(1899, 'a') + ". Last words here. More";
    write_file("BIG.TXT", big);
    EXPECT_BYTES(reference("big.txt", "76c", " Last words here.") + key('V') + W + big.substr(1150) + M +
                     key('R'),
                 review(" big.txt 76c 83 \r\n", "VR"));
}

TEST_F(NoteReviewerTest, NoteFilesThatEndEarly) {
    EXPECT_BYTES("", review("", ""));
    // A record without its position or signature is not reviewed: C after the first reference ends
    // the review as if no record followed.
    EXPECT_BYTES(reference("ONE.TXT", "0", kExample) + key('C'),
                 review(" ONE.TXT 0 83 \r\n TWO.TXT", "C"));
    EXPECT_BYTES(reference("ONE.TXT", "0", kExample) + key('C'),
                 review(" ONE.TXT 0 83 \r\n TWO.TXT b", "C"));
}

// A line that is no reference record (the user's own text in a note file named with N, ended
// by the next search, or a record torn by a kill) is passed over, and every later reference
// is reviewed. One that read as the start of a record used to end the review, or to be read
// together with the next line as a record of a file that is not there.
TEST_F(NoteReviewerTest, LinesThatAreNoRecordsArePassedOver) {
    const std::string both = reference("ONE.TXT", "0", kExample) + key('C') +
                             reference("TWO.TXT", "c", "Gamma delta.") + key('C');
    const std::string others[] = {
        "my notes", " Fin", " ABC 12", " see 1f0 e5 more", " chapter 7 a b", " ONE.TXT 0",
        " ONE.TXT zz 83 ", " ONE.TXT 0 83 x", std::string(2000, 'y'),
    };
    for (const std::string& other : others) {
        SCOPED_TRACE(other.substr(0, 20));
        EXPECT_BYTES(both, review(" ONE.TXT 0 83 \r\n" + other + "\r\n TWO.TXT c 44 \r\n", "CC"));
        EXPECT_BYTES(both, review(other + "\r\n ONE.TXT 0 83 \r\n\r\n TWO.TXT c 44 \r\n", "CC"));
    }
}

TEST_F(NoteReviewerTest, AMissingTextFileEndsTheReview) {
    EXPECT_BYTES(reference("ONE.TXT", "0", kExample) + key('C') + "GONE.TXT access failure\n",
                 review(" ONE.TXT 0 83 \r\n GONE.TXT 5 83 \r\n TWO.TXT b 44 \r\n", "C"));
    // A name past the design's 49 bytes is a name like any other; one longer than any path is
    // no record, and is passed over; nothing overflows.
    EXPECT_BYTES(std::string(60, 'n') + " access failure\n", review(" " + std::string(60, 'n') + " 0 83 \r\n", ""));
    EXPECT_BYTES("", review(" " + std::string(base::FileName::kCapacity + 11, 'n') + " 0 83 \r\n", ""));
}

TEST_F(NoteReviewerTest, AMissingNoteFileEndsTheProgramWithStatusFive) {
    ScriptedConsole console;
    // Caught by hand because the status has to be read from the exception, which EXPECT_THROW does
    // not hand over.
    try {
        review_note_file(console, "NOTHING.---");
        ADD_FAILURE() << "no exit";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status(), 5);
    }
    EXPECT_BYTES("unable to open note file \n", console.output());
}

TEST_F(NoteReviewerTest, EveryFileIsClosedOnEveryWayOut) {
    struct Ending {
        const char* name;
        std::string note;
        std::string keys;
    } endings[] = {
        {"return", kTwoReferences, "R"},
        {"end of records", kTwoReferences, "CC"},
        {"short record", " ONE.TXT 0 83 \r\n TWO.TXT", "C"},
        {"missing text file", " ONE.TXT 0 83 \r\n GONE.TXT 0 0", "C"},
        {"input ends in the menu", kTwoReferences, "C"},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        write_file("NOTE.---", e.note);
        int before = open_descriptors();
        ScriptedConsole console(e.keys);
        // Just the last row runs out of keys; its EndOfInput leaves from the second menu while a
        // reference is under review. Any other exception still fails the test.
        try {
            review_note_file(console, "NOTE.---");
        } catch (const EndOfInput&) {
        }
        EXPECT_EQ(open_descriptors(), before);
    }
}

using SingleHitReviewTest = mirdan::testing::TempDirTest;

TEST_F(SingleHitReviewTest, TabulateThenContinueLeavesTheTextOpen) {
    write_file("ONE.TXT", kOne);
    File text;
    ASSERT_TRUE(text.open("ONE.TXT", FileMode::read, FileKind::text));
    ScriptedConsole console("TC");
    // The reference line shows the name passed here, one.txt, although the open file is ONE.TXT.
    review_one_hit(console, text, "one.txt", 0);
    EXPECT_BYTES(reference("one.txt", "0", kExample) + key('T') + kExampleTable + "\n" + key('C'),
                 console.output());
    ASSERT_TRUE(text.is_open());
    // The example sentence is 53 bytes long, so the blank and the T of "Then" follow. Reading them
    // shows that the caller can still seek and read after the review.
    ASSERT_TRUE(text.seek(53));
    EXPECT_EQ(text.get(), ' ');
    EXPECT_EQ(text.get(), 'T');
}

TEST_F(SingleHitReviewTest, ContinueAndReturnBothEndIt) {
    write_file("TWO.TXT", kTwo);
    File text;
    // The text is opened once for all four passes, so each review has to find its sentence by the
    // position given, wherever the one before left off.
    ASSERT_TRUE(text.open("TWO.TXT", FileMode::read, FileKind::text));
    for (char end : {'C', 'c', 'R', 'r'}) {
        SCOPED_TRACE(end);
        // The ? is an unknown key that only repeats the menu, and the Y has to stay unread.
        ScriptedConsole console(std::string("?") + end + "Y");
        review_one_hit(console, text, "TWO.TXT", 11);
        EXPECT_BYTES(reference("TWO.TXT", "b", " Gamma delta.") + key('?') + key(end),
                     console.output());
        EXPECT_EQ(console.unread(), 1u);   // the next key is the hit prompt's
    }
}

}  // namespace
}  // namespace mirdan::review
