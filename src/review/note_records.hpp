// Reading reference records back from the note file: a name and two hexadecimal numbers,
// separated by any white space. A name never overflows its 50-byte entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.hpp"
#include "files/file.hpp"

namespace mirdan::review {

struct ReferenceRecord {
    base::FileName name;          // at most 49 characters; a longer name is cut
    std::int32_t position = 0;    // 32 bits as written; wraps like a C long
    std::uint16_t signature = 0;  // read and kept, but the review has no use for it
};

// Appends one record to the note file (text mode) as " %s %lx %x \n": a blank, the name, a
// blank, the position and the signature byte in lower-case hexadecimal, each followed by a
// blank, and the line end.
void write_reference_record(files::File& note, std::string_view name, std::int32_t position,
                            unsigned char signature);

// The same record as the note file stores it (its line end CR LF), for a name of at most
// kStoredRecordName bytes, built into out, which holds kStoredRecordMost bytes; its length.
inline constexpr std::size_t kStoredRecordName = 64;
inline constexpr std::size_t kStoredRecordMost = 1 + kStoredRecordName + 1 + 16 + 1 + 2 + 1 + 2;
std::size_t stored_reference_record(char* out, std::string_view name, std::int32_t position,
                                    unsigned char signature);

// The longest record write_reference_record stores, short of its line feed: a blank, a name of
// the longest path, a blank, a position of 8 digits, a blank, 2 digits, a blank and the CR.
inline constexpr std::size_t kLongestRecord = 1 + base::FileName::kCapacity + 1 + 8 + 1 + 2 + 1 + 1;

// Reads the next record from the note file (read, text mode). False at the end of the file
// or when a field is missing or is not a number: the records end there. The character that
// ends a field is left unread, as a C stream read leaves it.
bool read_reference_record(files::File& note, ReferenceRecord& record);

// Reads the next line of the note file (read, text mode) as one record, the same fields with
// only blanks after them: a record; any other line (the user's text in a note file named with
// N, a record torn by a kill): other, passed over by the reviewer; end at the end of the file.
enum class LineRead { record, other, end };
LineRead read_reference_line(files::File& note, ReferenceRecord& record);

}  // namespace mirdan::review
