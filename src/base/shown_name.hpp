// A file name as the screen may show it: a name read from a folder can hold any byte, and a
// control byte written raw would reach the terminal as a command (ESC ] 2 ; sets its title).
#pragma once

#include <string>
#include <string_view>

namespace mirdan::base {

// Control bytes in caret form (ESC as ^[, DEL as ^?), and the two-byte UTF-8 form of a C1
// control (which a UTF-8 terminal obeys as one) as M-^ and its letter; every other byte as is.
inline std::string shown_name(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            shown += '^';
            shown += static_cast<char>(c ^ 0x40);
        } else if (c == 0xC2 && next >= 0x80 && next < 0xA0) {
            shown += "M-^";
            shown += static_cast<char>((next - 0x80) ^ 0x40);
            ++i;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace mirdan::base
