// The escape sequences the program writes, by name: the clear screen and the seven colours. The
// commands write no other sequence into a pipe, and nothing resets attributes but a colour. On
// a terminal the words that made a hit are in bold, and the terminal console adds three: the
// cursor home after a clear, the terminal's own text colour in place of white, and the reset
// on the way out.
#pragma once

#include <string_view>

namespace mirdan::terminal::screen {

inline constexpr std::string_view clear = "\x1b[2J";
inline constexpr std::string_view red = "\x1b[31m";
inline constexpr std::string_view green = "\x1b[32m";
inline constexpr std::string_view yellow = "\x1b[33m";
inline constexpr std::string_view blue = "\x1b[34m";
inline constexpr std::string_view magenta = "\x1b[35m";
inline constexpr std::string_view cyan = "\x1b[36m";
inline constexpr std::string_view white = "\x1b[37m";

// Around a word of a hit's sentence that has the hit's signature, on a terminal only. Normal
// intensity ends the bold and leaves the colour as it was.
inline constexpr std::string_view bold = "\x1b[1m";
inline constexpr std::string_view normal_intensity = "\x1b[22m";

inline constexpr std::string_view home = "\x1b[H";
// White was the text colour of the screens the program was made for; on a terminal the text
// is in the terminal's own colour instead, readable on a light background too.
inline constexpr std::string_view default_colour = "\x1b[39m";
inline constexpr std::string_view reset = "\x1b[0m";

}  // namespace mirdan::terminal::screen
