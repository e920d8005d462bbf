// Index a text file: exact index bytes for texts, offsets past 16 MiB and a failing disk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/file.hpp"
#include "index/index_writer.hpp"
#include "index/signature.hpp"
#include "index/text_classifier.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::index {

using files::AtomicFile;
using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::bytes;

// What a build leaves for the user, gathered as its caller would show it.
struct BuildNotes {
    std::string text;
};

class IndexWriterTest : public mirdan::testing::TempDirTest {
protected:
    // Indexes text saved as T.TXT into T.HSH; returns the reopened index and adds to notes
    // what the build leaves for the user.
    File index_text(BuildNotes& notes, const std::string& text) {
        mirdan::testing::write_file("T.TXT", text);
        File in;
        File out;
        EXPECT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
        EXPECT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
        IndexBuild build = index_text_file(in, out, "T.HSH");
        notes.text += build_notes(build, "T.TXT", "T.HSH");
        return std::move(build.index);
    }
};

struct IndexCase {
    const char* name;
    std::string text;
    std::string index;
};

const IndexCase kIndexCases[] = {
    {"two sentences", "The cat sat. A dog ran.",
     bytes("00 00000000 4383 5383 00 0c000000 44a3 5213 00 17000000 00 ffffffff")},
    {"empty text", "", bytes("00 00000000 00 ffffffff")},
    {"last word without separator is dropped", "no period here",
     bytes("00 00000000 5036 00 ffffffff")},
    {"no full stop is one sentence", "big red fox\n",
     bytes("00 00000000 4223 52b3 46d3 00 ffffffff")},
    {"stop words only", "It is. Cats run.",
     bytes("00 00000000 00 06000000 43b4 5253 00 10000000 00 ffffffff")},
    {"full stop between digits", "Pi is 3.14 today\n", bytes("00 00000000 5092 5415 00 ffffffff")},
    {"full stop after a blank", "dog . cat\n", bytes("00 00000000 44a3 4383 00 ffffffff")},
    {"abbreviation ends two sentences", "U.S. army\n",
     bytes("00 00000000 5551 00 02000000 5331 00 04000000 4194 00 ffffffff")},
    {"CR LF line ends count both bytes", "Cat ran.\r\nDog sat.\r\n",
     bytes("00 00000000 4383 5213 00 08000000 44a3 5383 00 12000000 00 ffffffff")},
    {"a lone CR separates words", "line\rend.\n",
     bytes("00 00000000 4c84 4573 00 09000000 00 ffffffff")},
    {"0x1A ends the text", std::string("Cat ran.\x1a Dog sat."),
     bytes("00 00000000 4383 5213 00 08000000 00 ffffffff")},
    {"bytes from 0x80 and hyphens split words", "caf\xe9 x-ray.\n",
     bytes("00 00000000 43a3 5881 52c3 00 0b000000 00 ffffffff")},
    // 30 letters: all of them count (30 = 0x1E, sum nibble 9), though only 28 are stored.
    {"word longer than the buffer", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd \n",
     bytes("00 00000000 419e 00 ffffffff")},
};

TEST_F(IndexWriterTest, TextsGiveExactIndexBytes) {
    for (const IndexCase& c : kIndexCases) {
        SCOPED_TRACE(c.name);
        BuildNotes notes;
        File index = index_text(notes, c.text);
        ASSERT_TRUE(index.is_open());
        EXPECT_EQ(index.tell(), 0);
        EXPECT_BYTES(c.index, mirdan::testing::read_file("T.HSH"));
        unsigned char first = 0;
        ASSERT_EQ(index.read(&first, 1), 1u);   // reopened for reading from its start
        EXPECT_EQ(first, 0x00);
        EXPECT_EQ(notes.text, "");
    }
}

TEST_F(IndexWriterTest, EveryStopWordInAnyCaseAndNoNearMissIsLeftOut) {
    std::string text;
    for (std::size_t i = 0; *kStopWords[i] != '\0'; ++i) {
        std::string word = kStopWords[i];
        if (i % 2 == 1) {
            for (char& c : word) c = static_cast<char>(c | 0x20);
        }
        text += word + " ";
    }
    text += "they abov alsos thereforex wee\n";
    BuildNotes notes;
    File index = index_text(notes, text);
    ASSERT_TRUE(index.is_open());
    EXPECT_BYTES(bytes("00 00000000 54a4 4184 4125 54ca 5713 00 ffffffff"),
                 mirdan::testing::read_file("T.HSH"));
}

TEST_F(IndexWriterTest, WordsAndSentencesRunAcrossReadBlocks) {
    // A word, a "." or a CR LF split by the edge of a read block is read as any other.
    // 11 bytes against 32 KiB blocks: the block edge visits every byte of the unit in turn.
    std::string unit = "Cats run.\r\n";
    std::string text;
    while (text.size() < 400000) text += unit;
    BuildNotes notes;
    File index = index_text(notes, text);
    ASSERT_TRUE(index.is_open());
    std::string expected = bytes("00 00000000");
    for (std::size_t at = unit.size(); at <= text.size(); at += unit.size()) {
        std::uint32_t v = static_cast<std::uint32_t>(at - 2);   // just after the "."
        expected += bytes("43b4 5253 00");
        for (int k = 0; k < 4; ++k) expected.push_back(static_cast<char>(v >> (8 * k)));
    }
    expected += bytes("00 ffffffff");
    EXPECT_BYTES(expected, mirdan::testing::read_file("T.HSH"));
}

// The writer finds words 64 bytes at a time and adds their letters eight at a time: a word of
// any length from 1 to 20 letters, at every place against those edges, gets the signature the
// search side computes for it.
TEST_F(IndexWriterTest, WordsOfEveryLengthAtEveryPlaceGetTheirSignature) {
    const std::string letters = "ZyXwVuTsRqPoNmLkJiHgFe";   // no stop word begins with Z
    BuildNotes notes;
    for (std::size_t length = 1; length <= 20; ++length) {
        std::string word = letters.substr(0, length);
        unsigned char byte = search_word_signature(word).byte;
        for (std::size_t place = 0; place < 72; ++place) {
            SCOPED_TRACE("length " + std::to_string(length) + " at " + std::to_string(place));
            std::string text = std::string(place, ' ') + word + ".";
            File index = index_text(notes, text);
            ASSERT_TRUE(index.is_open());
            auto end = static_cast<char>(place + length + 1);
            std::string expected = bytes("00 00000000 5a") + std::string(1, static_cast<char>(byte)) +
                                   bytes("00") + std::string(1, end) + bytes("000000 00 ffffffff");
            EXPECT_BYTES(expected, mirdan::testing::read_file("T.HSH"));
        }
    }
}

// The worked words, as the writer signs them: the same bytes as the search side gives them
// (tests/index/signature_test.cpp). A word longer than the 28 letters the writer keeps counts
// all its letters; DON'T is the two words DON and T.
TEST_F(IndexWriterTest, TheWorkedWordsGetTheirWorkedSignatures) {
    struct Case { const char* text; std::string index; };
    const Case cases[] = {
        {"bat DOG sentence Zebra.", bytes("00 00000000 4273 44a3 5358 5a45 00 17000000 00 ffffffff")},
        {"abcdefghijklmnop abcdefghijklmnopq internationalization.",
         bytes("00 00000000 4190 4191 4974 00 38000000 00 ffffffff")},
        {"abcdefghijklmnopqrstuvwxyzabcdefghij.",   // 36 letters: 0x24 | (2710 AND 15) << 4
         bytes("00 00000000 4164 00 25000000 00 ffffffff")},
        {"don't the don.", bytes("00 00000000 4413 5441 4413 00 0e000000 00 ffffffff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BuildNotes notes;
        File index = index_text(notes, c.text);
        ASSERT_TRUE(index.is_open());
        EXPECT_BYTES(c.index, mirdan::testing::read_file("T.HSH"));
    }
}

// Offsets fill 31 bits: the sentences from 16 MiB on have markers of their own, and those below
// it are stored as ever.
TEST_F(IndexWriterTest, SentencesFromSixteenMibOnAreIndexed) {
    // "Cat ran." ends one byte below 16 MiB; "Dog sat." begins there and ends past it.
    std::string text(static_cast<std::size_t>((1 << 24) - 9), ' ');
    text += "Cat ran. Dog sat. Owl flew.\n";
    BuildNotes notes;
    File index = index_text(notes, text);
    ASSERT_TRUE(index.is_open());
    EXPECT_BYTES(bytes("00 00000000 4383 5213 00 ffffff00 44a3 5383 00 08000001 4f23 46e4 00 12000001 "
                       "00 ffffffff"),
                 mirdan::testing::read_file("T.HSH"));
    EXPECT_EQ(notes.text, "");
}

// The same text as earlier versions indexed it, whose offsets ended at 16 MiB: cut at the first
// sentence from there on, and said so.
TEST_F(IndexWriterTest, TheEarlierLimitCutsAtTheFirstSentencePastIt) {
    std::string text(static_cast<std::size_t>((1 << 24) - 9), ' ');
    text += "Cat ran. Dog sat. Owl flew.\n";
    mirdan::testing::write_file("T.TXT", text);
    File in;
    File out;
    ASSERT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
    ASSERT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
    IndexBuild build = index_text_file(in, out, "T.HSH", best_classifier(), kEarlierOffsetLimit);
    ASSERT_TRUE(build.index.is_open());
    EXPECT_BYTES(bytes("00 00000000 4383 5213 00 ffffff00 44a3 5383 00 ffffffff"),
                 mirdan::testing::read_file("T.HSH"));
    EXPECT_TRUE(build.cut_at_limit);
    EXPECT_EQ(build_notes(build, "T.TXT", "T.HSH"), "text past 2 gib not indexed in T.TXT\n");
}

TEST_F(IndexWriterTest, WriteFailureRemovesTheIndex) {
    std::string small = "The cat sat. A dog ran.";
    std::string large;
    for (int i = 0; i < 40000; ++i) large += "Cats run fast. ";
    for (const std::string* text : {&small, &large}) {
        mirdan::fault::FailingWrites failing("T.HSH", 7);
        BuildNotes notes;
        File index = index_text(notes, *text);
        EXPECT_FALSE(index.is_open());
        EXPECT_FALSE(mirdan::testing::exists("T.HSH"));
        EXPECT_EQ(notes.text, "unable to write T.HSH\n");
    }
}

// A text that grows while it is indexed (a log being written, say) is indexed as it was when
// opened: the build ends, and its offsets are those of the bytes it read. Past a block, too.
TEST_F(IndexWriterTest, OnlyTheBytesTheTextHeldWhenOpenedAreIndexed) {
    std::string start;
    for (int i = 0; i < 5000; ++i) start += "Cats run. ";   // 50,000 bytes: more than a block
    mirdan::testing::write_file("T.TXT", start);
    File in;
    ASSERT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
    {
        File more;
        ASSERT_TRUE(more.open("T.TXT", FileMode::append, FileKind::binary));
        more.write(std::string(100000, 'x') + " Dogs sat. ");
    }
    AtomicFile out;
    ASSERT_TRUE(out.open("T.HSH", FileKind::binary));
    IndexBuild build = index_text_file(in, out, "T.HSH");
    ASSERT_TRUE(build.index.is_open());
    std::string expected = bytes("00 00000000");
    for (int i = 1; i <= 5000; ++i) {
        expected += bytes("43b4 5253 00") + std::string(1, static_cast<char>((10 * i - 1) & 0xff)) +
                    std::string(1, static_cast<char>(((10 * i - 1) >> 8) & 0xff)) + bytes("0000");
    }
    expected += bytes("00 ffffffff");
    EXPECT_BYTES(expected, mirdan::testing::read_file("T.HSH"));
}

}  // namespace
}  // namespace mirdan::index
