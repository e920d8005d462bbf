// The spine of the program: banner, main menu, one-key commands, until quit.
#pragma once

#include "command_loop/run_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::command_loop {

// Prints the banner, then draws the menu and runs commands until Q; returns the exit status 0.
// Fatal errors and the end of input arrive as exceptions (base/program_exit.hpp).
int run_command_loop(terminal::Console& console);

// One run of the loop over a state the caller owns (tests look at it afterwards).
int run_command_loop(terminal::Console& console, RunState& state);

void draw_main_menu(terminal::Console& console, const RunState& state);

}  // namespace mirdan::command_loop
