// The commands that look after the files a subject area collects its results in: N (name the
// save file and the note file), R (archive LOOK.AT into the save file) and B (begin a new
// extract: empty LOOK.AT and LOOK.LAS).
#pragma once

#include "command_loop/run_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::command_loop {

void name_save_files(terminal::Console& console, RunState& state);

// True when the archive was made (the loop then waits for a key); false when a file could
// not be opened or the save file is the result text itself (the loop redraws the menu).
bool archive_result(terminal::Console& console, const RunState& state);

// Replaces the result text file and the previous result file by empty ones (creating them
// when missing), then writes " done           \r". A file that cannot be made ends the program.
void begin_extract(terminal::Console& console, const search::SearchFileNames& names);

}  // namespace mirdan::command_loop
