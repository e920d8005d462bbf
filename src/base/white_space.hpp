// White space as the C library's "%s" conversions know it, and the first word of a line: the
// rules by which tokens, typed names and note records are split.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirdan::base {

constexpr bool is_white_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The first run of non-blank characters of line; empty when the line holds only blanks.
constexpr std::string_view first_word(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && is_white_space(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !is_white_space(line[end])) ++end;
    return line.substr(start, end - start);
}

}  // namespace mirdan::base
