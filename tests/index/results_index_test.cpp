// The results index: the signatures a search found, as the association map lets them through,
// written whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "files/file.hpp"
#include "index/index_writer.hpp"
#include "index/results_index.hpp"
#include "support/design_scan.hpp"
#include "index/signature_map.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::index {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::bytes;
using mirdan::testing::read_file;
using mirdan::testing::write_file;

// Both maps are built afresh for each test, so a test may clear or narrow words without affecting
// the next. Signatures start empty and associations start fully open, so by default only the
// length rule drops pairs.
class ResultsIndexTest : public mirdan::testing::TempDirTest {
protected:
    SignatureMap signatures{};
    SignatureMap associations = [] {
        SignatureMap map;
        fill_map_words(map.data(), map.size(), 0xFFFF);
        return map;
    }();
};

TEST_F(ResultsIndexTest, PairsSortedOnceEachWithoutShortLengthNibbles) {
    // Twelve pairs go in and seven come out: 4273 and 5a45 are given twice, and 4111, 4222 and
    // 4390 have length nibbles below 3. A word of 16 letters also has length nibble 0, so it is
    // dropped like the short ones.
    const unsigned char pairs[][2] = {
        {0x5a, 0x45}, {0x42, 0x74}, {0x41, 0xf3}, {0x42, 0x73}, {0x42, 0x13}, {0x42, 0x73},
        {0x41, 0x11}, {0x42, 0x22}, {0x43, 0x90}, {0x43, 0x93}, {0x43, 0x9f}, {0x5a, 0x45},
    };
    for (const auto& p : pairs) set_signature_bit(signatures, p[0], p[1]);
    // Kept to show that writing leaves the search's own map untouched.
    SignatureMap before = signatures;
    EXPECT_EQ(write_results_index(signatures, associations, "$T-E-M-P.HSH"),
              ResultsIndexOutcome::written);
    // Pairs come out in map order, by first letter and then by byte, with no sentence marker
    // before them, only the end marker.
    EXPECT_BYTES(bytes("41f3 4213 4273 4274 4393 439f 5a45 00 ffffffff"), read_file("$T-E-M-P.HSH"));
    EXPECT_EQ(signatures, before);
}

TEST_F(ResultsIndexTest, AssociationMapFiltersWholeWordsOnly) {
    set_signature_bit(signatures, 0x42, 0x73);
    set_signature_bit(signatures, 0x42, 0x74);
    set_signature_bit(signatures, 0x42, 0x83);
    set_signature_bit(signatures, 0x5a, 0x45);
    // Word (0x42 - 0x40) * 16 + 7 = 39 covers 4273 and 4274 at once; 4283 lies in word 40 and
    // stays.
    associations[(0x42 - 0x40) * 16 + 7] = 0;        // no B with sum nibble 7
    associations[(0x5a - 0x40) * 16 + 4] = 0x0001;   // any bit lets the whole word through
    write_results_index(signatures, associations, "R.HSH");
    EXPECT_BYTES(bytes("4283 5a45 00 ffffffff"), read_file("R.HSH"));
}

TEST_F(ResultsIndexTest, SentencesOfShortWordsOnlyGiveJustTheEndMarker) {
    write_file("T.TXT", "Ox by us. Hi ma.\n");
    File text, out;
    ASSERT_TRUE(text.open("T.TXT", FileMode::read, FileKind::text));
    ASSERT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
    File index = std::move(index_text_file(text, out, "T.HSH").index);
    ScanState state;
    // Both scans share one state and one read position, so OX has to be sought before HI. The
    // second sentence starts at 9, just after "Ox by us.".
    EXPECT_EQ(scan_index(state, signatures, index, 0x4f, 0x72), 0);   // OX
    EXPECT_EQ(scan_index(state, signatures, index, 0x48, 0x12), 9);   // HI
    write_results_index(signatures, associations, "$T-E-M-P.HSH");
    EXPECT_BYTES(bytes("00 ffffffff"), read_file("$T-E-M-P.HSH"));
}

TEST_F(ResultsIndexTest, AResultsIndexIsWrittenWholeOrNotAtAll) {
    write_file("$T-E-M-P.HSH", bytes("4273 00 ffffffff"));   // of the search before
    set_signature_bit(signatures, 0x42, 0x73);
    set_signature_bit(signatures, 0x5a, 0x45);
    {
        // The fault lasts for this block only, so the same call can succeed after it.
        mirdan::fault::FailingWrites failing("$T-E-M-P.HSH", 3);
        EXPECT_EQ(write_results_index(signatures, associations, "$T-E-M-P.HSH"),
                  ResultsIndexOutcome::write_failed);
    }
    // The earlier search's index must go too, or its pairs would pass for this search's results.
    EXPECT_FALSE(mirdan::testing::exists("$T-E-M-P.HSH"));
    EXPECT_TRUE(mirdan::testing::partial_files().empty());
    EXPECT_EQ(write_results_index(signatures, associations, "$T-E-M-P.HSH"),
              ResultsIndexOutcome::written);
    EXPECT_BYTES(bytes("4273 5a45 00 ffffffff"), read_file("$T-E-M-P.HSH"));
    EXPECT_TRUE(mirdan::testing::partial_files().empty());
}

TEST_F(ResultsIndexTest, UncreatableFileIsReportedAndNothingWritten) {
    set_signature_bit(signatures, 0x42, 0x73);
    // The folder does not exist, so creation itself fails, an outcome kept apart from
    // write_failed.
    EXPECT_EQ(write_results_index(signatures, associations, "missing/R.HSH"),
              ResultsIndexOutcome::uncreatable);
    EXPECT_FALSE(mirdan::testing::exists("missing/R.HSH"));
}

}  // namespace
}  // namespace mirdan::index
