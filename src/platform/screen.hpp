// The escape sequences the program writes, by name: the clear screen and the seven colours. No
// other sequence is ever written, and nothing resets attributes but a colour.
#pragma once

#include <string_view>

namespace mirdan::screen {

inline constexpr std::string_view clear = "\x1b[2J";
inline constexpr std::string_view red = "\x1b[31m";
inline constexpr std::string_view green = "\x1b[32m";
inline constexpr std::string_view yellow = "\x1b[33m";
inline constexpr std::string_view blue = "\x1b[34m";
inline constexpr std::string_view magenta = "\x1b[35m";
inline constexpr std::string_view cyan = "\x1b[36m";
inline constexpr std::string_view white = "\x1b[37m";

}  // namespace mirdan::screen
