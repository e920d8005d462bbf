// printf-style formatting for the system's fixed texts ("%22s", "%lx", "%03d"), exactly as C gives them.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/console.hpp"

namespace mirdan {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);
void print(Console& console, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace mirdan
