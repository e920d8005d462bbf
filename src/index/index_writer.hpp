// Writing a sentence index: sentence markers (0x00 and a 24-bit offset in 4 bytes), one pair
// per word that is not a stop word, and the end marker (0x00 FF FF FF FF).
#pragma once

#include <string_view>

#include "platform/console.hpp"
#include "platform/file.hpp"

namespace mirdan::index {

// Indexes text (open for reading in text mode at its start) into index (newly created for
// binary writing, named index_name), closes the index and returns it reopened for binary
// reading at its start; the returned file is not open when that fails. The text is left open
// at its end (or where indexing stopped). A write error removes the index and reports it on
// the console in one line. Offsets are stored in 24 bits, so the sentences that begin at
// 16 MiB or later are not indexed: the index ends before them, with one line saying so.
File index_text_file(Console& console, File& text, File& index, std::string_view index_name);

}  // namespace mirdan::index
