// For text files written in records of one line each (the note file, the result texts): a
// record torn by a full disk or a kill is found and cut off before the next one is appended.
#pragma once

#include <string_view>

namespace mirdan::files {

// True when the file (matched as File::open() does) is missing, empty or ends in a line feed.
bool ends_in_line_end(std::string_view name);
// Cuts a last line that has no line feed (a record torn by a full disk or a kill) off the
// file; the lines before it stay as they are. False when the file could not be cut.
bool cut_torn_last_line(std::string_view name);

}  // namespace mirdan::files
