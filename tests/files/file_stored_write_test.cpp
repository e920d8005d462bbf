// Writing bytes in their stored form: no line feed of them is turned into CR LF in either kind,
// they mix with text-mode writes in order, across the buffer's edge too, and a file that is not
// open for writing takes none of them.
#include <gtest/gtest.h>

#include <string>

#include "files/file.hpp"
#include "support/test_support.hpp"

using mirdan::files::File;
using mirdan::files::FileKind;
using mirdan::files::FileMode;

namespace mirdan {
namespace {

using testing::read_file;
using testing::write_file;

class StoredWrite : public testing::TempDirTest {};

TEST_F(StoredWrite, BytesGoAsTheyAreAndInOrderWithTextWrites) {
    // Pieces around the buffer's edge: short ones, one that fills it exactly, longer than it.
    const std::size_t kSizes[] = {0, 1, 2, 17, File::kBufferSize - 3, File::kBufferSize,
                                  File::kBufferSize + 1, 3 * File::kBufferSize + 5};
    for (FileKind kind : {FileKind::text, FileKind::binary}) {
        for (std::size_t size : kSizes) {
            SCOPED_TRACE(std::to_string(size) + (kind == FileKind::text ? " text" : " binary"));
            write_file("out", "old\r\n");
            File f;
            ASSERT_TRUE(f.open("out", FileMode::append, kind));
            std::string piece(size, 'x');
            for (std::size_t i = 0; i < size; i += 7) piece[i] = '\n';   // line feeds stay line feeds
            f.write("a\n");
            f.write_stored(piece);
            f.write_stored(" b \r\n");
            f.put('\n');
            ASSERT_TRUE(f.close());
            const std::string line_end = kind == FileKind::text ? "\r\n" : "\n";
            EXPECT_BYTES("old\r\na" + line_end + piece + " b \r\n" + line_end, read_file("out"));
        }
    }
}

TEST_F(StoredWrite, AFileNotOpenForWritingTakesNothing) {
    write_file("in", "text");
    File f;
    ASSERT_TRUE(f.open("in", FileMode::read, FileKind::text));
    f.write_stored("more");
    EXPECT_TRUE(f.failed());
    f.close();
    EXPECT_EQ(read_file("in"), "text");
    File closed;
    closed.write_stored("x");
    EXPECT_TRUE(closed.failed());
}

}  // namespace
}  // namespace mirdan
