// The pieces of the hit review: the known check, the sentence reader, the wrapping rule and
// the review of one value with its prompt, reference record and result text entry.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "files/file.hpp"
#include "search/hit_review.hpp"
#include "search/known_sentences.hpp"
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

const std::string kPrompt = "\n\nrespond Y to include or S to skip A to abort L enter TAVROKE\n";

TEST(KnownSentences, RepeatsAreReportedWithTheirLowestSlot) {
    ScriptedConsole console;
    KnownSentences known;
    EXPECT_FALSE(known.check(console, 250));
    EXPECT_FALSE(known.check(console, -1));   // the end marker is a position like any other
    EXPECT_FALSE(known.check(console, 0));
    EXPECT_EQ(console.take_output(), "");
    EXPECT_TRUE(known.check(console, -1));
    EXPECT_TRUE(known.check(console, 250));
    EXPECT_EQ(console.take_output(), "known(2)known(1)");
    EXPECT_EQ(known.count(), 3);
    known.clear();
    EXPECT_FALSE(known.check(console, 250));
    EXPECT_EQ(known.count(), 1);
}

TEST(KnownSentences, TheThousandthNewPositionWrapsToSlot200) {
    ScriptedConsole console;
    KnownSentences known;
    for (int i = 1; i <= 999; ++i) ASSERT_FALSE(known.check(console, i * 10));
    EXPECT_EQ(known.count(), 999);
    EXPECT_FALSE(known.check(console, 7));   // replaces slot 200 (position 2000)
    EXPECT_EQ(known.count(), 200);
    EXPECT_TRUE(known.check(console, 1990));   // slot 199 is kept
    EXPECT_TRUE(known.check(console, 7));
    EXPECT_EQ(console.take_output(), "known(199)known(200)");
    EXPECT_FALSE(known.check(console, 2000));   // overwritten
    EXPECT_FALSE(known.check(console, 5000));   // slot 500, above the count: not compared
    EXPECT_EQ(known.count(), 202);
    EXPECT_TRUE(known.check(console, 5000));
    EXPECT_EQ(console.take_output(), "known(202)");
}

// The list as the system defines it, searched slot by slot, against the lookup table, over a
// chain long enough to wrap several times, with repeats of recent, early and overwritten
// positions.
TEST(KnownSentences, AgreesWithASlotBySlotSearchOverLongChains) {
    std::array<std::int32_t, KnownSentences::kSlots> slots{};
    int count = 0;
    auto model_check = [&](std::int32_t position) {
        for (int s = 1; s <= count; ++s) {
            if (slots[static_cast<std::size_t>(s)] == position) return s;
        }
        count = count < KnownSentences::kSlots - 1 ? count + 1 : 200;
        slots[static_cast<std::size_t>(count)] = position;
        return 0;
    };
    ScriptedConsole console;
    KnownSentences known;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Positions from a small range repeat often; a few are -1, the end marker.
        std::int32_t position = (seed >> 8) % 8 == 0 ? -1 : static_cast<std::int32_t>((seed >> 12) % 3000);
        int slot = model_check(position);
        ASSERT_EQ(known.check(console, position), slot > 0) << "check " << i;
        ASSERT_EQ(console.take_output(), slot > 0 ? "known(" + std::to_string(slot) + ")" : "")
            << "check " << i;
        ASSERT_EQ(known.count(), count) << "check " << i;
    }
}

class SentenceReader : public testing::TempDirTest {};

struct ReaderCase {
    const char* name;
    std::string text;   // as stored on disk
    std::int32_t position;
    std::string sentence;
};

TEST_F(SentenceReader, ReadsUpToThePeriodAndClosesWithOne) {
    const std::string long_text(600, 'x');
    const ReaderCase cases[] = {
        {"first sentence", "The cat sat. A dog ran.", 0, "The cat sat."},
        {"after a period", "The cat sat. A dog ran.", 12, " A dog ran."},
        {"after a line end", "The cat sat.\r\nA dog\r\nran.", 12, " A dog ran."},
        {"lone carriage return kept", "One\rtwo.", 0, "One\rtwo."},
        {"cut at 500", long_text + ".", 0, std::string(500, 'x') + "."},
        {"exactly 500", std::string(500, 'y') + ".", 0, std::string(500, 'y') + "."},
        {"end of text without period", "Tail words", 0, "Tail words."},
        {"end of text at 0x1a", "Tail\x1a words.", 0, "Tail."},
        {"at the end", "The end.", 8, "."},
        {"beyond the end", "The end.", 4000, "."},
        {"carriage return at the end", "Tail\r", 0, "Tail\r."},
        {"carriage return before 0x1a", "Tail\r\x1a\n.", 0, "Tail\r."},
        {"between CR and LF", "Ab.\r\ncd.", 4, " cd."},
        {"at a 0x1a", "Ab.\x1a cd.", 3, "."},
        {"past a 0x1a", "Ab.\x1a cd.", 4, " cd."},
        {"CR LF across the stream's block edge",
         std::string(File::kBufferSize - 2, 'z') + ".\r\nnext.", static_cast<std::int32_t>(File::kBufferSize - 1), " next."},
    };
    // The stream and an image of the same bytes read the same sentence.
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("t.txt", c.text);
        File text;
        ASSERT_TRUE(text.open("t.txt", FileMode::read, FileKind::text));
        SentenceBuffer buffer;
        EXPECT_EQ(read_sentence(text, c.position, buffer), c.sentence.size());
        EXPECT_BYTES(c.sentence, buffer.view());
        SentenceBuffer from_image;
        auto image = std::span(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size());
        EXPECT_EQ(read_sentence(image, c.position, from_image), c.sentence.size());
        EXPECT_BYTES(c.sentence, from_image.view());
    }
}

TEST_F(SentenceReader, NegativePositionStoresNothingAndLeavesTheStream) {
    write_file("t.txt", "Abc. Def.");
    File text;
    ASSERT_TRUE(text.open("t.txt", FileMode::read, FileKind::text));
    text.seek(5);
    SentenceBuffer buffer;
    buffer.length = 7;
    EXPECT_EQ(read_sentence(text, -1, buffer), 0u);
    EXPECT_EQ(buffer.length, 0u);
    EXPECT_EQ(text.tell(), 5);
}

class Wrapping : public testing::TempDirTest {};

// Words of five letters and a space: spaces at columns 5, 11, ... 65, 71 of the first line.
std::string five_letter_words(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "abcde ";
    return s;
}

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

    Outcome review(std::string keys, std::int32_t position, ReviewMode mode) {
        write_file("NOTES.TXT", "The cat sat.\r\nA dog ran.");
        remove_file("note");
        remove_file("result");
        ScriptedConsole console(std::move(keys));
        File text, note, result;
        EXPECT_TRUE(text.open("NOTES.TXT", FileMode::read, FileKind::text));
        EXPECT_TRUE(note.open("note", FileMode::append, FileKind::text));
        EXPECT_TRUE(result.open("result", FileMode::append, FileKind::text));
        Hit hit{"NOTES.TXT", "RECORD.TXT", &text, position, 0xa3};
        Decision d = hit_review(console, hit, mode, known_, sentence_, note, result);
        note.close();
        result.close();
        return {d, console.output(), read_file("note"), read_file("result")};
    }

    KnownSentences known_;
    SentenceBuffer sentence_;
};

const std::string kShown = "\nin file NOTES.TXT at position c\n\x1b[37m A dog ran.\x1b[35m";
const std::string kRecord = " RECORD.TXT c a3 \r\n";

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
        known_.clear();
        Outcome o = review(c.keys, 12, ReviewMode::manual);
        EXPECT_EQ(o.decision, c.decision);
        EXPECT_BYTES(c.console, o.console);
        EXPECT_BYTES(kRecord, o.note);
        EXPECT_BYTES(c.result, o.result);
    }
}

TEST_F(HitReview, NoteReviewerThenIncludeWritesTheSentenceAsShown) {
    Outcome o = review("lcy", 12, ReviewMode::manual);
    EXPECT_EQ(o.decision, Decision::include);
    const std::string before = kShown + kPrompt + "l";
    const std::string after = kPrompt + "y";
    ASSERT_GT(o.console.size(), before.size() + after.size());
    EXPECT_BYTES(before, o.console.substr(0, before.size()));
    EXPECT_BYTES(after, o.console.substr(o.console.size() - after.size()));
    EXPECT_BYTES(" A dog ran.\r\n", o.result);
    EXPECT_BYTES(" A dog ran.", sentence_.view());
}

TEST_F(HitReview, AutomaticModeIncludesWithoutAKey) {
    Outcome o = review("", 0, ReviewMode::automatic);
    EXPECT_EQ(o.decision, Decision::include);
    EXPECT_BYTES("\nin file NOTES.TXT at position 0\n\x1b[37mThe cat sat.\x1b[35m", o.console);
    EXPECT_BYTES(" RECORD.TXT 0 a3 \r\n", o.note);
    EXPECT_BYTES("The cat sat.\r\n", o.result);
}

TEST_F(HitReview, EndMarkerLeavesAnEmptyLineOnceThenIsKnown) {
    Outcome o = review("", -1, ReviewMode::manual);
    EXPECT_EQ(o.decision, Decision::include);
    EXPECT_BYTES("\x1b[37m\x1b[35m", o.console);
    EXPECT_BYTES("", o.note);
    EXPECT_BYTES("\r\n", o.result);

    o = review("", -1, ReviewMode::manual);
    EXPECT_EQ(o.decision, Decision::none);
    EXPECT_BYTES("known(1)", o.console);
    EXPECT_BYTES("", o.note);
    EXPECT_BYTES("", o.result);
}

}  // namespace
}  // namespace mirdan::search
