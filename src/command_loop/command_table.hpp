// The main menu's sixteen commands, one row each, in the menu's order (four to a line): the key,
// the label the menu shows, what the usage text says of it, and what it does. The menu, the
// dispatch of keys and the usage text of --help are all made from this one table.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "command_loop/run_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::command_loop {

// Where the loop goes after a command: the menu drawn again, the next key read at once, or
// the end.
enum class Next { menu, key, quit };

struct Command {
    char key;                 // a letter works in both cases
    std::string_view label;   // between the menu's column gaps, padded as the menu has it
    std::string_view usage;   // what --help says it does
    Next (*run)(terminal::Console& console, RunState& state);
};

extern const std::array<Command, 16> kCommands;

// The command of key, or null when key is none.
const Command* find_command(unsigned char key);

// The four lines of labels under "ESTABLISH SEARCH PARAMETERS:".
std::string menu_labels();
// The four lines of keys in the usage text.
std::string usage_keys();

}  // namespace mirdan::command_loop
