// printf onto the console: the system's fixed texts formatted as C gives them, then written.
#pragma once

#include "terminal/console.hpp"

namespace mirdan::terminal {

void print(Console& console, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace mirdan::terminal
