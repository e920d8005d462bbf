// How much of its text a stored index covers: the indexes that earlier versions cut at 16 MiB
// are told from those that this version writes, which cover such texts whole.
#include <gtest/gtest.h>

#include <string>

#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/index_coverage.hpp"
#include "index/index_format.hpp"
#include "index/index_writer.hpp"
#include "index/text_classifier.hpp"
#include "support/test_support.hpp"

namespace mirdan::index {

using files::File;
using files::FileImage;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::bytes;
using mirdan::testing::read_file;
using mirdan::testing::write_file;

class IndexCoverageTest : public mirdan::testing::TempDirTest {
protected:
    // The index of T.TXT as a build with the limit of the offsets writes it, in T.HSH.
    std::string build(std::int64_t limit) {
        File in;
        File out;
        EXPECT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
        EXPECT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
        EXPECT_TRUE(index_text_file(in, out, "T.HSH", best_classifier(), limit).index.is_open());
        return read_file("T.HSH");
    }
    bool cut(const std::string& index) {
        write_file("T.HSH", index);
        File text;
        File stored;
        EXPECT_TRUE(text.open("T.TXT", FileMode::read, FileKind::text));
        EXPECT_TRUE(stored.open("T.HSH", FileMode::read, FileKind::binary));
        return cut_by_earlier_version(FileImage::of(stored, files::Reading::whole).bytes(), text);
    }
};

std::string blanks_to(std::size_t offset) { return std::string(offset, ' '); }
const std::size_t kSixteen = std::size_t{1} << 24;

TEST_F(IndexCoverageTest, AnIndexCutByAnEarlierVersionIsToldFromAWholeOne) {
    struct Case {
        const char* name;
        std::string text;
        bool earlier_cut;   // whether the earlier versions' index is taken for a cut one
    };
    const Case cases[] = {
        {"sentences past 16 MiB", blanks_to(kSixteen - 9) + "Cat ran. Dog sat. Owl flew.\n", true},
        {"a word past 16 MiB, no full stop", blanks_to(kSixteen - 9) + "Cat ran. Dog sat\n", false},
        {"the last full stop just below 16 MiB", blanks_to(kSixteen - 9) + "Cat ran. Dog", false},
        // Only the marker after it was left out, but the earlier index lacks it all the same.
        {"the last full stop ends at 16 MiB", blanks_to(kSixteen - 8) + "Cat ran. Dog", true},
        {"a full stop past 16 MiB after a digit only", blanks_to(kSixteen) + "Cat 3. Dog\n", false},
        {"a 0x1A before 16 MiB", "Cat ran.\x1a" + blanks_to(kSixteen) + "Dog sat. Owl flew.", false},
        {"a 0x1A past 16 MiB before the full stop", blanks_to(kSixteen) + "Cat\x1a ran. Dog.", false},
        {"a text below 16 MiB", "Cat ran. Dog sat. Owl flew.\n", false},
        {"a full stop far past 16 MiB", "Cat ran. " + blanks_to(kSixteen + 4096) + "Owl flew. Dog.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("T.TXT", c.text);
        const std::string earlier = build(kEarlierOffsetLimit);
        const std::string whole = build(kOffsetLimit);
        EXPECT_EQ(cut(earlier), c.earlier_cut);
        // An index this version wrote is never taken for a cut one, nor is one the earlier
        // versions wrote whole (the two are then the same bytes).
        EXPECT_FALSE(cut(whole));
        EXPECT_EQ(earlier == whole, !c.earlier_cut);
    }
}

TEST(IndexCoverage, TheLastMarkerAndTheMarkersFromALimit) {
    struct Case {
        std::string index;
        std::int32_t last;
        bool from_16_mib;
    };
    const Case cases[] = {
        {bytes("00 00000000 4383 00 0c000000 5383 00 ffffffff"), 0x0c, false},
        {bytes("00 00000000 4383 00 08000001 5383 00 12000001 00 ffffffff"), 0x01000012, true},
        // Pairs whose bytes, read from an odd place, look like a marker of 16 MiB and more.
        {bytes("00 00000000 4300 4300 4301 00 0c000000 00 ffffffff"), 0x0c, false},
        {bytes("00 00000000 4383 00 ffffff00 4383 00 ffffffff 00 08000001"), 0xffffff, false},
        {bytes("00 00000000 4383 00 08000001 4383 00 12"), 0x01000008, true},   // cut in a marker
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mirdan::testing::hex_dump(c.index));
        const auto image = std::span(reinterpret_cast<const unsigned char*>(c.index.data()), c.index.size());
        EXPECT_EQ(last_marker_offset(image), c.last);
        EXPECT_EQ(holds_marker_from(image, kEarlierOffsetLimit), c.from_16_mib);
    }
}

}  // namespace
}  // namespace mirdan::index
