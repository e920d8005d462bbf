// The status messages of the loop's commands: each ends in a carriage return, so it stays on
// the line until the echo of the next command key overwrites it.
#pragma once

#include <string_view>

namespace mirdan::command_loop {

inline constexpr std::string_view kDone = " done           \r";   // H and B
inline constexpr std::string_view kManualMode = "..manual mode ..\r";
inline constexpr std::string_view kAutomaticMode = "..on automatic..\r";
inline constexpr std::string_view kArchiveDone = "..archive done..\r";
inline constexpr std::string_view kNotACommand = "..not a command..\r";

}  // namespace mirdan::command_loop
