// An atomic file's bytes go on their way to the disk while it is written, a megabyte at a time:
// what the commit puts under the name is still every byte written, in order, and a write that
// fails after some of them have gone commits nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

using mirdan::files::AtomicFile;
using mirdan::files::File;
using mirdan::files::FileKind;

namespace mirdan {
namespace {

using testing::exists;
using testing::read_file;

class AtomicFileWriteBackTest : public testing::TempDirTest {};

// 3.5 MiB in pieces of odd sizes, so that the steps fall inside the writes and the buffer.
std::string pieces_of_a_large_file(std::vector<std::string>& pieces) {
    std::string all;
    for (std::size_t n = 0; all.size() < (std::size_t{7} << 19); ++n) {
        std::string piece(1 + (n * 7919) % 100003, static_cast<char>('a' + n % 26));
        piece.back() = static_cast<char>(n);
        pieces.push_back(piece);
        all += piece;
    }
    return all;
}

TEST_F(AtomicFileWriteBackTest, EveryByteWrittenIsCommittedInOrder) {
    std::vector<std::string> pieces;
    const std::string all = pieces_of_a_large_file(pieces);
    AtomicFile file;
    ASSERT_TRUE(file.open("BIG.HSH", FileKind::binary));
    for (const std::string& piece : pieces) file.file().write(piece);
    File reopened;
    ASSERT_TRUE(file.commit(reopened, FileKind::binary));
    EXPECT_EQ(reopened.size_at_open(), static_cast<std::int64_t>(all.size()));
    EXPECT_BYTES(all, read_file("BIG.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());
}

TEST_F(AtomicFileWriteBackTest, AWriteThatFailsAfterSomeStepsCommitsNothing) {
    testing::write_file("BIG.HSH", "the old index");
    std::vector<std::string> pieces;
    pieces_of_a_large_file(pieces);
    AtomicFile file;
    ASSERT_TRUE(file.open("BIG.HSH", FileKind::binary));
    mirdan::fault::fail_writes_after(".partial", 5 << 19);   // after 2.5 MiB
    for (const std::string& piece : pieces) file.file().write(piece);
    EXPECT_FALSE(file.commit());
    mirdan::fault::clear();
    EXPECT_BYTES("the old index", read_file("BIG.HSH"));
    EXPECT_TRUE(testing::partial_files().empty());
    EXPECT_TRUE(exists("BIG.HSH"));
}

}  // namespace
}  // namespace mirdan
