// Word entry and file entry: one list entry filled per call, from a token read.
#pragma once

#include "base/fixed_text.hpp"
#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::command_loop {

// Asks for a word and stores it as typed (cut to 49 bytes, never inside a character).
void word_entry(terminal::Console& console, search::WordEntry& entry);

// Asks for a file name, stores it as typed (cut to 49 bytes, never inside a character, unless
// the folder holds a file of the whole name, which is kept whole) and checks that it opens
// for reading: 1 when it does, 0 after "unable to validate filename ..." and three pauses, or
// after "NAME is an index name, not a text" and three pauses for a text that is its own
// index name.
int file_entry(terminal::Console& console, base::FileName& entry);

}  // namespace mirdan::command_loop
