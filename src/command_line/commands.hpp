// The three commands, each given its own command line (arguments[0] its name).
#pragma once

#include <string>
#include <vector>

#include "command_line/command_line.hpp"

namespace mirdan::command_line {

int find_command(const std::vector<std::string>& arguments, Streams& streams);
int index_command(const std::vector<std::string>& arguments, Streams& streams);
int notes_command(const std::vector<std::string>& arguments, Streams& streams);

// A command line that cannot be read: the reason and a pointer to --help on standard error.
int refuse_command_line(std::string_view command, std::string_view reason, Streams& streams);
// What a text past what its index can hold is told.
std::string limit_note();
// The answer to --help, on standard output.
int answer_help(std::string_view text, Streams& streams);

}  // namespace mirdan::command_line
