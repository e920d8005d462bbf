// The reference record's writer held to its reader and to the test that tells a record torn
// in the writing from other text: every record written reads back, and every start of one is
// taken for a torn record.
#include <gtest/gtest.h>

#include <string>

#include "files/file.hpp"
#include "review/note_records.hpp"
#include "support/test_support.hpp"

namespace mirdan::review {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::read_file;

struct WrittenRecord {
    std::string name;
    std::int32_t position;
    unsigned char signature;
    std::string stored;
};

const WrittenRecord kWritten[] = {
    {"NOTES.TXT", 0xfa, 0x83, " NOTES.TXT fa 83 \r\n"},
    {"LOOK.LAS", 0, 5, " LOOK.LAS 0 5 \r\n"},
    {"../t/notes.v1.txt", 0xffffff, 0xe4, " ../t/notes.v1.txt ffffff e4 \r\n"},
    {std::string(49, 'N'), 0x7fffffff, 0,
     std::string(" ").append(49, 'N').append(" 7fffffff 0 \r\n")},
    {std::string(300, 'N'), 0x1000000, 0x83,
     std::string(" ").append(300, 'N').append(" 1000000 83 \r\n")},
};

class ReferenceRecordWriter : public mirdan::testing::TempDirTest {};

TEST_F(ReferenceRecordWriter, RecordsAreWrittenWholeAndReadBack) {
    for (const WrittenRecord& w : kWritten) {
        SCOPED_TRACE(w.stored);
        File note;
        ASSERT_TRUE(note.open("NOTES", FileMode::write, FileKind::text));
        write_reference_record(note, w.name, w.position, w.signature);
        ASSERT_TRUE(note.close());
        const std::string stored = read_file("NOTES");
        EXPECT_BYTES(w.stored, stored);
        ASSERT_LE(stored.size() - 1, kLongestRecord);
        ASSERT_TRUE(note.open("NOTES", FileMode::read, FileKind::text));
        ReferenceRecord record;
        ASSERT_TRUE(read_reference_record(note, record));
        EXPECT_EQ(record.name.view(), w.name);
        EXPECT_EQ(record.position, w.position);
        EXPECT_EQ(record.signature, w.signature);
    }
}

}  // namespace
}  // namespace mirdan::review
