// Checks that a file the program wrote is well formed in its format. Shared by the random walk
// test and the fuzz targets, so it needs nothing but the standard library.
#pragma once

#include <string>
#include <string_view>

namespace mirdan::testing {

// A sentence index or the results index: markers and pairs up to an end marker that ends the file.
bool parses_as_index(std::string_view bytes);
// Result text, save file: every line feed has its carriage return.
bool parses_as_text(std::string_view bytes);
// The note file: complete reference records " name hex hex \r\n", nothing else.
bool parses_as_notes(std::string_view bytes);

// Every working file in the current directory checked by its name, except the user's own
// files named in keep (blank-separated); returns the first one that does not parse, or "".
std::string first_malformed_file(std::string_view note_file = "$AVE-1T.---",
                                 std::string_view save_file = "$AVE-1T.TMP",
                                 std::string_view keep = "");

}  // namespace mirdan::testing
