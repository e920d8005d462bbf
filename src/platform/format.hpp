// printf-style formatting for the system's fixed texts ("%22s", "%lx", "%03d"), exactly as C gives them.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace mirdan {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);
void print(Console& console, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Formats into the caller's buffer, cut to fit, with no allocation; returns the text made.
std::string_view format_to(char* buffer, std::size_t capacity, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace mirdan
