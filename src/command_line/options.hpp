// A command's own command line, read with getopt_long: options may stand before, between and
// after the operands, "--" ends them, and long options may be shortened while they stay clear.
#pragma once

#include <getopt.h>

#include <string>
#include <string_view>
#include <vector>

namespace mirdan::command_line {

struct GivenOption {
    int key = 0;
    std::string value;   // the option's argument, if it has one
};

struct CommandLine {
    std::vector<GivenOption> options;
    std::vector<std::string> operands;
    std::string error;   // what was wrong with it, as getopt says it; empty when all is well
};

// arguments[0] is the command's name; shorts as getopt takes them (without a leading ':').
CommandLine read_command_line(const std::vector<std::string>& arguments, const char* shorts,
                              const option* longs);

}  // namespace mirdan::command_line
