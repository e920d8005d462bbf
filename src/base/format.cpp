/*
 * Three ways to run printf-style output, plus a builder that needs no format string. format()
 * passes its arguments to vformat(), which returns a string as long as the text needs, while
 * format_to() and LineBuilder write into the caller's buffer and cut what does not fit.
 */
#include "base/format.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mirdan::base {

std::string vformat(const char* fmt, va_list args) {
    char small[256];
    va_list copy;
    // The first vsnprintf uses up its list, so it gets the copy and args stays fresh for a second
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

std::string_view format_to(char* buffer, std::size_t capacity, const char* fmt, ...) {
    if (capacity == 0) return {};
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buffer, capacity, fmt, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf returns the uncut length: 12 characters into a capacity of 8 leave 7 and the NUL.
    std::size_t len = static_cast<std::size_t>(n) < capacity ? static_cast<std::size_t>(n) : capacity - 1;
    return std::string_view(buffer, len);
}

LineBuilder& LineBuilder::text(std::string_view bytes) {
    std::size_t n = std::min(bytes.size(), capacity_ - length_);
    if (n > 0) std::memcpy(buffer_ + length_, bytes.data(), n);
    length_ += n;
    return *this;
}

LineBuilder& LineBuilder::hex(unsigned long value) {
    char digits[2 * sizeof value];
    std::size_t n = 0;
    do {
        // Digits come lowest first, so they fill the array from its end; zero still gives one
        // digit.
        digits[sizeof digits - 1 - n++] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0);
    return text(std::string_view(digits + sizeof digits - n, n));
}

}  // namespace mirdan::base
