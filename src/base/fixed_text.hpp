// A NUL-terminated text in a buffer of fixed size, as the lists and file names are kept.
// Assigning a longer text cuts it to fit; nothing ever writes past the buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace mirdan::base {

template <std::size_t N>
struct FixedText {
    static constexpr std::size_t kCapacity = N - 1;   // characters, without the NUL
    char data[N] = {};

    FixedText() = default;
    FixedText(std::string_view text) { assign(text); }   // NOLINT: implicit on purpose

    void assign(std::string_view text) {
        std::size_t n = text.size() < kCapacity ? text.size() : kCapacity;
        if (n > 0) std::memmove(data, text.data(), n);
        data[n] = '\0';
    }
    // Appends as much of text as fits; returns false when something was left out.
    bool append(std::string_view text) {
        std::size_t len = size();
        std::size_t room = kCapacity - len;
        std::size_t n = text.size() < room ? text.size() : room;
        if (n > 0) std::memcpy(data + len, text.data(), n);
        data[len + n] = '\0';
        return n == text.size();
    }
    void clear() { data[0] = '\0'; }
    bool empty() const { return data[0] == '\0'; }
    std::size_t size() const { return std::strlen(data); }
    std::string_view view() const { return std::string_view(data, size()); }
    const char* c_str() const { return data; }
    char* c_str() { return data; }
};

// A file name as the lists and the file-name table keep it: up to 4095 bytes, the longest path
// the system takes, so that a name the folder holds is never cut. What is typed is kept whole up
// to kTypedNameCut bytes; a longer name is cut there unless the folder holds it whole.
using FileName = FixedText<4096>;
inline constexpr std::size_t kTypedNameCut = 49;

}  // namespace mirdan::base
