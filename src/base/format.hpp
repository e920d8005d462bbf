// printf-style formatting for the system's fixed texts ("%22s", "%lx", "%03d"), exactly as C gives them.
// Pure text work: what writes the text (print() on the console) lives with the console.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace mirdan::base {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);
// Formats into the caller's buffer, cut to fit, with no allocation; returns the text made.
std::string_view format_to(char* buffer, std::size_t capacity, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// A line built piece by piece in the caller's buffer, cut to fit, for the lines written once
// per hit, where parsing a printf format would cost more than the line itself.
class LineBuilder {
public:
    LineBuilder(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    // The bytes as they are; unlike "%.*s", a NUL byte does not end them.
    LineBuilder& text(std::string_view bytes);
    // As "%lx" gives it: lower-case hexadecimal digits, no leading zeros.
    LineBuilder& hex(unsigned long value);
    std::string_view view() const { return std::string_view(buffer_, length_); }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

}  // namespace mirdan::base
