// The two shapes every failure report shares: a file named as one that cannot be opened, and
// the pauses that give the user time to read a message before the screen changes.
#pragma once

#include <string_view>

#include "terminal/console.hpp"

namespace mirdan::terminal {

enum class LineEnd { none, line_feed };

// "unable to open NAME", with or without its line feed as the message requires.
void report_unable_to_open(Console& console, std::string_view name, LineEnd end);

// The three pauses after a failure message that sends the user back to the menu, and on a
// terminal the keys typed during them thrown away.
void pause_after_failure(Console& console);

}  // namespace mirdan::terminal
