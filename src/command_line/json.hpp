// JSON for the --json lines: strings escaped, and bytes that are not UTF-8 carried whole, as
// the JSON lines of grep-like tools carry them: {"text": "..."} for valid UTF-8, else
// {"bytes": "<base64>"}.
#pragma once

#include <string>
#include <string_view>

namespace mirdan::command_line {

// True when bytes are valid UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_utf8(std::string_view bytes);
std::string base64(std::string_view bytes);
// A JSON string literal of valid UTF-8, quotes included; every control character (C0, DEL,
// C1) escaped.
std::string json_string(std::string_view utf8);
// {"text":"..."} or {"bytes":"..."}.
std::string json_data(std::string_view bytes);

}  // namespace mirdan::command_line
