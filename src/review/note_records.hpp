// Reading reference records back from the note file: a name and two hexadecimal numbers,
// separated by any white space. A name never overflows its 50-byte entry.
#pragma once

#include <cstdint>

#include "base/fixed_text.hpp"
#include "files/file.hpp"

namespace mirdan::review {

struct ReferenceRecord {
    base::FileName name;          // at most 49 characters; a longer name is cut
    std::int32_t position = 0;    // 32 bits as written; wraps like a C long
    std::uint16_t signature = 0;  // read and kept, but the review has no use for it
};

// Reads the next record from the note file (read, text mode). False at the end of the file
// or when a field is missing or is not a number: the records end there. The character that
// ends a field is left unread, as a C stream read leaves it.
bool read_reference_record(files::File& note, ReferenceRecord& record);

}  // namespace mirdan::review
