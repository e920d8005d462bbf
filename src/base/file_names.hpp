// File names as the system compares them (letters in either case) and as the screen may show
// them: a name read from a folder can hold any byte, and a control byte written raw would reach
// the terminal as a command (ESC ] 2 ; sets its title).
#pragma once

#include <string>
#include <string_view>

#include "base/shown_text.hpp"

namespace mirdan::base {

// The length of the control at name[i]: 1 for a control byte (below 0x20, DEL), 2 for the
// two-byte UTF-8 form of a C1 control (which a UTF-8 terminal obeys as one), else 0.
inline std::size_t control_length(std::string_view name, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    return c == 0xC2 && next >= 0x80 && next < 0xA0 ? 2 : 0;
}

// A name as a message shows it wherever it goes: its controls escaped (ESC as ^[, DEL as ^?,
// a C1 control as M-^ and its letter), every other byte as is.
inline std::string shown_name(std::string_view name) { return shown_text(name, Charset::controls_only); }

// Where the first control of name begins (the first byte shown_name() changes), or npos.
inline std::size_t first_control(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (control_length(name, i) != 0) return i;
    return std::string_view::npos;
}

// A path split at its last '/': the folder as it is to be opened ("." for a name without one,
// "/" for a name just below the root), the directory part as typed (empty, or ending in '/'),
// and the last part (empty for a path ending in '/').
struct PathParts {
    std::string_view folder;
    std::string_view directory;
    std::string_view last;
};
constexpr PathParts split_path(std::string_view name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return {".", {}, name};
    return {slash == 0 ? std::string_view("/") : name.substr(0, slash), name.substr(0, slash + 1),
            name.substr(slash + 1)};
}
constexpr std::string_view last_part(std::string_view name) { return split_path(name).last; }

// File names as the original system compared them: equal letters in either case (ASCII).
constexpr bool same_in_any_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace mirdan::base
