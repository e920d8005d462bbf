// Standard output and error as the command-line commands use them: whether each is a terminal,
// and whole writes that say why they failed. A closed pipe is an error number like any other
// here (EPIPE): the caller decides that it ends the output quietly.
#pragma once

#include <string_view>

namespace mirdan::system {

enum class StandardStream { output = 1, error = 2 };

bool is_terminal(StandardStream stream);

// Writes all of bytes, taking short writes and interruptions in stride; 0 when written, else
// the error number of the write that failed.
int write_all(StandardStream stream, std::string_view bytes);

// A write to a closed pipe fails with EPIPE instead of ending the process by its signal.
void ignore_broken_pipes();

}  // namespace mirdan::system
