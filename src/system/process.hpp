// Child programs: started without a shell and waited for. The caller lends the terminal to the
// child around the call (TerminalHandover), so that it runs in the terminal's normal modes.
#pragma once

#include <string>
#include <vector>

namespace mirdan::system {

// Runs argv[0] (looked up on PATH) with the given arguments and waits for it to end. Returns
// its exit status, or -1 when it could not be started. While it runs, Ctrl-C and Ctrl-\ belong
// to the child alone.
int run_program(const std::vector<std::string>& argv);

// The value of an environment variable, or empty.
std::string environment_value(const char* name);

}  // namespace mirdan::system
