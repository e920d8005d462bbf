// The pieces of the hit review: the wrapping rule and the review of one value with its prompt,
// reference record and result text entry.
#include <gtest/gtest.h>

#include <string>

#include "files/file.hpp"
#include "search/hit_review.hpp"
#include "search/sentence_reader.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::search {

using files::File;
using files::FileKind;
using files::FileMode;
using files::remove_file;

namespace {

using testing::ScriptedConsole;
using testing::read_file;
using testing::write_file;

// Expected once for each key read at the prompt, with the echoed key following it directly.
const std::string kPrompt = "\n\nrespond Y to include or S to skip A to abort L enter TAVROKE\n";

class Wrapping : public testing::TempDirTest {};

// Words of five letters and a space: spaces at columns 5, 11, ... 65, 71 of the first line.
std::string five_letter_words(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "abcde ";
    return s;
}

// Sends each input through both overloads of write_wrapped, so screen and file are held to the
// same breaks. The space that triggers a break stays at the end of its line, and the line feed is
// added after it.
TEST_F(Wrapping, BreaksAfterTheFirstSpacePastColumn65OnConsoleAndFile) {
    struct WrapCase { const char* name; std::string in; std::string out; };
    const std::string w12 = five_letter_words(12);   // 72 bytes, last space at column 71
    const WrapCase cases[] = {
        {"short", "A cat sat.", "A cat sat."},
        {"one break", w12 + "end.", w12 + "\nend."},
        // The space at column 65 (66th byte) is not past 65; the one at 71 is.
        {"space at 66 not enough", std::string(65, 'a') + " " + std::string(5, 'b') + " c.",
         std::string(65, 'a') + " " + std::string(5, 'b') + " \nc."},
        {"space at 67 breaks", std::string(66, 'a') + " c.", std::string(66, 'a') + " \nc."},
        // Later lines start at column 1, so their break comes one byte earlier.
        {"second line", std::string(66, 'a') + " " + std::string(65, 'b') + " " + "cc dd.",
         std::string(66, 'a') + " \n" + std::string(65, 'b') + " \ncc dd."},
        {"no space", std::string(150, 'z') + ".", std::string(150, 'z') + "."},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedConsole console;
        write_wrapped(console, c.in);
        EXPECT_BYTES(c.out, console.output());

        File out;
        ASSERT_TRUE(out.open("w.txt", FileMode::write, FileKind::text));
        write_wrapped(out, c.in);
        out.close();
        std::string on_disk = c.out;
        // Builds the bytes a text file holds, CR LF for each line feed. The step of 2 passes the
        // inserted pair; a step of 1 would find the same line feed again and never end.
        for (std::size_t i = 0; (i = on_disk.find('\n', i)) != std::string::npos; i += 2) {
            on_disk.replace(i, 1, "\r\n");
        }
        EXPECT_BYTES(on_disk, read_file("w.txt"));
    }
}

// One value through the hit review, with the text "The cat sat.\r\nA dog ran." in NOTES.TXT.
class HitReview : public testing::TempDirTest {
protected:
    struct Outcome {
        Decision decision;
        std::string console;
        std::string note;
        std::string result;
    };

    // Runs one hit from file to outcome, with keys as the scripted answers. The position is a byte
    // offset in the file as stored: 12 is the CR right after "The cat sat.", so the sentence read
    // there begins with the blank that the line end becomes.
    Outcome review(std::string keys, std::int32_t position, ReviewMode mode) {
        write_file("NOTES.TXT", "The cat sat.\r\nA dog ran.");
        // Both files are opened for append, and one test may call this several times; leftovers
        // would show up in the next comparison.
        remove_file("note");
        remove_file("result");
        ScriptedConsole console(std::move(keys));
        File text, note, result;
        EXPECT_TRUE(text.open("NOTES.TXT", FileMode::read, FileKind::text));
        EXPECT_TRUE(note.open("note", FileMode::append, FileKind::text));
        EXPECT_TRUE(result.open("result", FileMode::append, FileKind::text));
        read_sentence(text, position, sentence_);
        // The two names differ so that a mix-up shows: the console line must carry the first, the
        // reference record the second. The pair stays the same for every position.
        Hit hit{"NOTES.TXT", "RECORD.TXT", &text, position, {0x44, 0xa3},   // DOG's pair
                sentence_.view(), sentence_.ends_at_period};
        Decision d = hit_review(console, hit, mode, note, result);
        // Closed before they are read back, so that all written bytes are in the files.
        note.close();
        result.close();
        return {d, console.output(), read_file("note"), read_file("result")};
    }

    // A member rather than a local, so a test can still look at the sentence after the review.
    SentenceBuffer sentence_;
};

// Position 12 is shown in hex, as c.
const std::string kShown = "\nin file NOTES.TXT at position c\n\x1b[37m A dog ran.\x1b[35m";
// Of the pair only the second byte, a3, is in the record.
const std::string kRecord = " RECORD.TXT c a3 \r\n";

// Upper and lower case answer alike. Abort still keeps the sentence in the result text, while skip
// leaves just the line end. In the last case x and the line feed are no answers: each is echoed
// and brings the prompt again, until s decides.
TEST_F(HitReview, TheKeysOfTheHitPrompt) {
    struct KeyCase { const char* keys; Decision decision; std::string console; std::string result; };
    const KeyCase cases[] = {
        {"y", Decision::include, kShown + kPrompt + "y", " A dog ran.\r\n"},
        {"Y", Decision::include, kShown + kPrompt + "Y", " A dog ran.\r\n"},
        {"s", Decision::skip, kShown + kPrompt + "s", "\r\n"},
        {"A", Decision::abort, kShown + kPrompt + "A", " A dog ran.\r\n"},
        {"x\ns", Decision::skip, kShown + kPrompt + "x" + kPrompt + "\n" + kPrompt + "s", "\r\n"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        Outcome o = review(c.keys, 12, ReviewMode::manual);
        EXPECT_EQ(o.decision, c.decision);
        EXPECT_BYTES(c.console, o.console);
        // The same record is expected for every key, skip and abort included.
        EXPECT_BYTES(kRecord, o.note);
        EXPECT_BYTES(c.result, o.result);
    }
}

// The l opens the note reviewer, c is consumed there, and y answers the prompt that returns. Only
// the start and the end of the console output are compared, not what the reviewer prints between
// them.
TEST_F(HitReview, NoteReviewerThenIncludeWritesTheSentenceAsShown) {
    Outcome o = review("lcy", 12, ReviewMode::manual);
    EXPECT_EQ(o.decision, Decision::include);
    const std::string before = kShown + kPrompt + "l";
    const std::string after = kPrompt + "y";
    // Keeps the two pieces from overlapping and the subtraction below from going under zero.
    ASSERT_GT(o.console.size(), before.size() + after.size());
    EXPECT_BYTES(before, o.console.substr(0, before.size()));
    EXPECT_BYTES(after, o.console.substr(o.console.size() - after.size()));
    EXPECT_BYTES(" A dog ran.\r\n", o.result);
    EXPECT_BYTES(" A dog ran.", sentence_.view());
}

// No keys are scripted and no prompt is expected. At position 0 no line end precedes the sentence,
// so it has no leading blank.
TEST_F(HitReview, AutomaticModeIncludesWithoutAKey) {
    Outcome o = review("", 0, ReviewMode::automatic);
    EXPECT_EQ(o.decision, Decision::include);
    EXPECT_BYTES("\nin file NOTES.TXT at position 0\n\x1b[37mThe cat sat.\x1b[35m", o.console);
    EXPECT_BYTES(" RECORD.TXT 0 a3 \r\n", o.note);
    EXPECT_BYTES("The cat sat.\r\n", o.result);
}

TEST_F(HitReview, TheEndOfAPassAndAKnownValue) {
    ScriptedConsole console;
    File result;
    ASSERT_TRUE(result.open("result", FileMode::append, FileKind::text));
    show_pass_end(console, "\n\n", result);
    // Both colour sequences come even with no sentence between them. Taking the output also
    // empties it for the next comparison.
    EXPECT_BYTES("\n\n\x1b[37m\x1b[35m", console.take_output());
    show_known(console, "\n\n\n\n", 1);
    show_known(console, "", 999);
    EXPECT_BYTES("\n\n\n\nknown(1)known(999)", console.take_output());
    ASSERT_TRUE(result.close());
    // The single line end comes from the end of the pass; the known values add nothing to the
    // result text.
    EXPECT_BYTES("\r\n", read_file("result"));
}

}  // namespace
}  // namespace mirdan::search
