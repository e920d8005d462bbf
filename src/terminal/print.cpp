/*
 * Formats the variadic arguments into one string, then hands the whole message to the console in
 * one write.
 */
#include "terminal/print.hpp"

#include <cstdarg>
#include <string>

#include "base/format.hpp"

namespace mirdan::terminal {

using base::vformat;

void print(Console& console, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    console.write(out);
}

}  // namespace mirdan::terminal
