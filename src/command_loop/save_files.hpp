// The N command (name the save file and the note file) and the R command (archive LOOK.AT).
#pragma once

#include "command_loop/run_state.hpp"
#include "platform/console.hpp"

namespace mirdan {

void name_save_files(Console& console, RunState& state);

// True when the archive was made (the loop then waits for a key); false when a file could
// not be opened (the loop redraws the menu).
bool archive_result(Console& console, RunState& state);

}  // namespace mirdan
