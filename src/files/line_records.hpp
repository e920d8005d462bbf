// For text files written in records of one line each (the note file, the result texts): whether
// the last line is ended, so that an append starts on a line of its own; and a finder of a
// torn last record, for a caller that knows every tail of the file to be its own writer's (the
// searches know no such file: their note file may be the user's text, and keep every byte).
#pragma once

#include <cstddef>
#include <string_view>

namespace mirdan::files {

// True when the file (matched as File::open() does) is missing, empty or ends in a line feed.
bool ends_in_line_end(std::string_view name);
// What follows the last line feed of such a file. A tail of at most longest_record bytes that
// is_torn_record takes for the start of one of the writer's records (torn by a full disk or a
// kill) is cut off; any other tail is not the writer's and stays, for the writer to end its
// line before it appends.
enum class LastLine { ended, cut, unended };   // missing, empty or ending in a line feed: ended
LastLine mend_last_line(std::string_view name, std::size_t longest_record,
                        bool (*is_torn_record)(std::string_view tail));

}  // namespace mirdan::files
