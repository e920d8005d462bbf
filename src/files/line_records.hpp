// For text files written in records of one line each (the note file, the result texts): whether
// the last line is ended, so that an append starts on a line of its own. Nothing after the
// last line end is ever cut: the note file may be the user's own text.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirdan::files {

// True when the file (matched as File::open() does) is missing, empty or ends in a line feed.
bool ends_in_line_end(std::string_view name);

}  // namespace mirdan::files
