// Scanning an index for a signature and the signature map it fills.
#include <gtest/gtest.h>

#include <string>

#include "files/file.hpp"
#include "support/design_scan.hpp"
#include "index/signature_map.hpp"
#include "support/test_support.hpp"

namespace mirdan::index {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::bytes;
using mirdan::testing::write_file;

// "Cat cat ran. Dog cat." as indexed: cat twice in the first sentence, once in the second.
const std::string kTwoCats =
    bytes("00 00000000 4383 4383 5213 00 0c000000 44a3 4383 00 15000000 00 ffffffff");

class ScanTest : public mirdan::testing::TempDirTest {
protected:
    File open_index(const std::string& content) {
        write_file("T.HSH", content);
        File index;
        EXPECT_TRUE(index.open("T.HSH", FileMode::read, FileKind::binary));
        return index;
    }
    std::int32_t scan(File& index, unsigned char first, unsigned char byte) {
        return scan_index(state, signatures, index, first, byte);
    }

    ScanState state;
    SignatureMap signatures{};
};

TEST_F(ScanTest, PairTwiceInOneSentenceIsReturnedTwiceThenLaterSentences) {
    File index = open_index(kTwoCats);
    EXPECT_EQ(scan(index, 0x43, 0x83), 0);
    EXPECT_EQ(index.tell(), 7);   // just after the matched pair
    EXPECT_EQ(scan(index, 0x43, 0x83), 0);
    EXPECT_EQ(scan(index, 0x43, 0x83), 12);
    EXPECT_EQ(scan(index, 0x43, 0x83), -1);
    EXPECT_EQ(index.tell(), static_cast<std::int64_t>(kTwoCats.size()));
}

TEST_F(ScanTest, HitAddsThatSentencesSignaturesOnly) {
    File index = open_index(kTwoCats);
    ASSERT_EQ(scan(index, 0x52, 0x13), 0);
    SignatureMap expected{};
    set_signature_bit(expected, 0x43, 0x83);
    set_signature_bit(expected, 0x52, 0x13);
    EXPECT_EQ(signatures, expected);
    EXPECT_EQ(index.tell(), 11);

    ASSERT_EQ(scan(index, 0x44, 0xa3), 12);
    set_signature_bit(expected, 0x44, 0xa3);
    EXPECT_EQ(signatures, expected);
    EXPECT_EQ(state.ring[static_cast<std::uint8_t>(state.ring_position - 1) % 16], 12);
}

// Every further hit in one sentence finds its signatures collected at the first: a scan that
// collected the rest of the sentence again at each hit cost the square of a sentence's length.
// The map is emptied between the calls, so that a collection made again shows.
TEST_F(ScanTest, AHitInTheSentenceOfTheLastHitCollectsNothingAgain) {
    // "Cat ran cat dog cat. Cat." as indexed.
    const std::string index_bytes =
        bytes("00 00000000 4383 5213 4383 44a3 4383 00 14000000 4383 00 19000000 00 ffffffff");
    File index = open_index(index_bytes);
    SignatureMap sentence{};
    set_signature_bit(sentence, 0x43, 0x83);
    set_signature_bit(sentence, 0x52, 0x13);
    set_signature_bit(sentence, 0x44, 0xa3);
    ASSERT_EQ(scan(index, 0x43, 0x83), 0);
    EXPECT_EQ(signatures, sentence);
    for (int again = 0; again < 2; ++again) {
        signatures = SignatureMap{};
        ASSERT_EQ(scan(index, 0x43, 0x83), 0);
        EXPECT_EQ(signatures, SignatureMap{}) << again;
    }
    ASSERT_EQ(scan(index, 0x43, 0x83), 0x14);   // past a marker: the next sentence is collected
    SignatureMap cat{};
    set_signature_bit(cat, 0x43, 0x83);
    EXPECT_EQ(signatures, cat);

    // A scan started afresh collects its first hit again.
    signatures = SignatureMap{};
    ASSERT_TRUE(index.seek(0));
    ASSERT_EQ(scan(index, 0x44, 0xa3), 0);
    EXPECT_EQ(signatures, sentence);
}

// The last hit of one index says nothing of another: a sentence of a second index that starts
// at the very offset where the last hit in the first ended is collected.
TEST_F(ScanTest, AScanOfAnotherIndexCollectsThoughItsSentenceStartsWhereTheLastHitEnded) {
    File first = open_index(bytes("00 00000000 4383 4383 4383 4383 4383 00 ffffffff"));
    ASSERT_EQ(scan(first, 0x43, 0x83), 0);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(scan(first, 0x43, 0x83), 0);
    ASSERT_EQ(first.tell(), 15);
    write_file("U.HSH", bytes("00 00000000 00 01000000 00 02000000 5213 00 ffffffff"));
    File second;
    ASSERT_TRUE(second.open("U.HSH", FileMode::read, FileKind::binary));
    signatures = SignatureMap{};
    ASSERT_EQ(scan_index(state, signatures, second, 0x52, 0x13), 2);
    SignatureMap ran{};
    set_signature_bit(ran, 0x52, 0x13);
    EXPECT_EQ(signatures, ran);
}

TEST_F(ScanTest, MissingPairReturnsMinusOneAfterTheEndMarker) {
    File index = open_index(kTwoCats + "trailing");
    EXPECT_EQ(scan(index, 0x5a, 0x45), -1);
    EXPECT_EQ(index.tell(), static_cast<std::int64_t>(kTwoCats.size()));
    EXPECT_EQ(signatures, SignatureMap{});
}

TEST_F(ScanTest, RingKeepsWorkingPastSixteenSentences) {
    std::string content;
    for (int i = 0; i < 40; ++i) content += bytes("00") + std::string(1, static_cast<char>(i)) + bytes("000000 5213");
    content += bytes("00 ffffffff");
    File index = open_index(content);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(scan(index, 0x52, 0x13), i);
    EXPECT_EQ(scan(index, 0x52, 0x13), -1);
}

TEST_F(ScanTest, DamagedOrTruncatedIndexNeverReadsPastItsEnd) {
    // Pairs with no letter row (0x40 and 0x5f have rows no search clears, 0xff none at all)
    // sit in the hit sentence: they are ignored.
    std::string damaged = bytes("00 00000000 4011 5f22 ff33 4383 00 0c00");
    for (std::size_t n = 0; n <= damaged.size(); ++n) {
        SCOPED_TRACE(n);
        File index = open_index(damaged.substr(0, n));
        signatures = SignatureMap{};
        std::int32_t got = scan(index, 0x43, 0x83);
        EXPECT_EQ(got, n >= 13 ? 0 : -1);
        if (got == 0) {
            SignatureMap expected{};
            set_signature_bit(expected, 0x43, 0x83);
            EXPECT_EQ(signatures, expected);
        }
        EXPECT_EQ(scan(index, 0x43, 0x83), -1);
        EXPECT_EQ(index.tell(), static_cast<std::int64_t>(n));
    }
    // Cut inside the first pair of a sentence after a hit.
    for (std::size_t n = 1; n < kTwoCats.size(); ++n) {
        File index = open_index(kTwoCats.substr(0, n));
        int guard = 0;
        while (scan(index, 0x43, 0x83) >= 0) ASSERT_LT(++guard, 4) << n;
    }
}

TEST_F(ScanTest, AddSentenceSignaturesStopsAtMarkerOrEnd) {
    File index = open_index(bytes("4383 5213 00 0c000000 44a3"));
    add_sentence_signatures(signatures, index, 0);
    SignatureMap expected{};
    set_signature_bit(expected, 0x43, 0x83);
    set_signature_bit(expected, 0x52, 0x13);
    EXPECT_EQ(signatures, expected);
    add_sentence_signatures(signatures, index, 9);
    set_signature_bit(expected, 0x44, 0xa3);
    EXPECT_EQ(signatures, expected);
    add_sentence_signatures(signatures, index, 11);   // at the end
    add_sentence_signatures(signatures, index, 500);  // past it
    EXPECT_EQ(signatures, expected);
}

}  // namespace
}  // namespace mirdan::index
