// The H command's work after the name is read (rebuild one sentence index), and the B command.
#pragma once

#include <string_view>

#include "platform/console.hpp"

namespace mirdan::index {

// Rebuilds the sentence index of text_name. True when done (" done           \r" written);
// false after "unable to open %s" and three pauses, when the menu is to be redrawn.
bool rehash_text_file(Console& console, std::string_view text_name);

// Empties (creating when missing) the result text file and the previous result file, then
// writes " done           \r". A file that cannot be created ends the program.
void begin_extract(Console& console, std::string_view result_text, std::string_view previous_result);

}  // namespace mirdan::index
