// The H command: the sentence index of one text file built afresh, replacing any index it had.
#pragma once

#include <string_view>

#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::command_loop {

// Asks for the text file with the file entry, into the entry just past the list (the file
// count leaves it out), and rebuilds its index. True when done (" done           \r" written);
// false after "unable to open %s" and three pauses, when the menu is to be redrawn.
bool hash_command(terminal::Console& console, search::SearchState& state);

// The rebuild itself, of the text named text_name: true when done, false as above.
bool rehash_text_file(terminal::Console& console, std::string_view text_name);

}  // namespace mirdan::command_loop
