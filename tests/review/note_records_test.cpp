// Reading reference records back from the note file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/note_records.hpp"
#include "support/test_support.hpp"

namespace mirdan::review {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::write_file;

// One record as a case expects it, in types the test can compare and print without relying on the
// reader's own record type.
struct Expected {
    std::string name;
    std::int32_t position;
    std::uint16_t signature;
    bool operator==(const Expected&) const = default;
};

// Found by gtest through argument-dependent lookup when a comparison fails. Both numbers print in
// hex, the base the note text uses, so position 0xfa shows as "fa".
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << e.name << " " << std::hex << e.position << " " << e.signature;
}

struct RecordCase {
    const char* name;
    std::string note;
    // In file order, up to where reading stops; empty when the first record already fails.
    std::vector<Expected> records;
};

// Longer than any file name (a name the folder holds is kept whole, up to the longest path).
const std::string kLongName(mirdan::base::FileName::kCapacity + 11, 'n');

// A bad field ends the reading instead of skipping to the next line: after "A.TXT zz 83" the valid
// B.TXT record is not returned. In "10g 83" the position takes 10, and the signature then meets
// "g", which is no hex digit, so no record results.
const RecordCase kRecordCases[] = {
    {"records as the searches write them", " NOTES.TXT fa 83 \r\n B.TXT 0 5 \r\n",
     {{"NOTES.TXT", 0xfa, 0x83}, {"B.TXT", 0, 5}}},
    {"prefix and either case", " A.TXT 0XFA 0x8c \r\n b 0xAbC 7F\r\n",
     {{"A.TXT", 0xfa, 0x8c}, {"b", 0xabc, 0x7f}}},
    {"any white space between fields", "a\r\n\r\n 1f\t83 b 2\n3", {{"a", 0x1f, 0x83}, {"b", 2, 3}}},
    {"empty file", "", {}},
    {"blanks only", " \r\n \r\n", {}},
    {"cut after the name", " A.TXT fa 83 \r\n B.TXT", {{"A.TXT", 0xfa, 0x83}}},
    {"cut after the position", " A.TXT fa 83 \r\n B.TXT 10 ", {{"A.TXT", 0xfa, 0x83}}},
    {"a position that is not a number", " A.TXT zz 83 \r\n B.TXT 1 2 \r\n", {}},
    {"a signature that is not a number", " A.TXT 10 -3 \r\n", {}},
    {"the character after a number is left for the next field", " A.TXT 10g 83 \r\n", {}},
    {"a long name is cut and its rest dropped", " " + kLongName + " 10 83 \r\n c 1 2",
     {{std::string(mirdan::base::FileName::kCapacity, 'n'), 0x10, 0x83}, {"c", 1, 2}}},
    {"a name past the design's 49 bytes is kept whole", std::string(" ").append(60, 'n') + " 10 83 \r\n",
     {{std::string(60, 'n'), 0x10, 0x83}}},
    {"the end-of-file byte ends the records", " a 10 83 \r\n\x1a b 20 30 \r\n", {{"a", 0x10, 0x83}}},
    {"a lone 0x prefix is the number 0", " a 0x 5", {{"a", 0, 5}}},
};

using NoteRecordsTest = mirdan::testing::TempDirTest;

TEST_F(NoteRecordsTest, ReadsRecordsUntilTheEndOrAShortRecord) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        write_file("NOTE.---", c.note);
        File note;
        ASSERT_TRUE(note.open("NOTE.---", FileMode::read, FileKind::text));
        std::vector<Expected> got;
        ReferenceRecord record;
        // No case expects more than two records, so the limit of 10 only stops a reader that never
        // reports the end; the comparison then fails instead of the loop hanging.
        while (got.size() < 10 && read_reference_record(note, record)) {
            // The name is copied into its own string because the next read reuses the same record.
            got.push_back({std::string(record.name.view()), record.position, record.signature});
        }
        EXPECT_EQ(got, c.records);
    }
}

}  // namespace
}  // namespace mirdan::review
