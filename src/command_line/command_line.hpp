// The commands beside the menu: `mirdan find`, `mirdan index` and `mirdan notes`. Each reads
// its command line in the usual way (getopt_long, --help), writes its lines to standard
// output and its complaints to standard error as "mirdan: PATH: reason", and ends with a
// status a shell can test. None of them draws a screen, reads a key or writes any file but
// the sentence indexes, which it keeps as the menu's searches keep them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command_line/output.hpp"

namespace mirdan::command_line {

struct Streams {
    Stream& out;
    Stream& err;
    Surroundings surroundings;
};

// The statuses, as grep has them.
enum class Status : int { found = 0, nothing = 1, trouble = 2 };

// True when word (the program's first argument) names one of the commands.
bool is_command(std::string_view word);

// Runs the command that arguments[0] names with the rest of arguments; returns the status.
int run_command(const std::vector<std::string>& arguments, Streams& streams);

}  // namespace mirdan::command_line
