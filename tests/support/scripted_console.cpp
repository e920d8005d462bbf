#include "support/scripted_console.hpp"

#include <cstring>

namespace mirdan::testing {

using terminal::InputMode;

std::size_t ScriptedConsole::fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) {
    // A key read takes one byte, as from a terminal; a line read up to its line feed.
    std::size_t left = input_.size() - input_pos_;
    std::size_t n = 0;
    if (mode == InputMode::key) {
        n = left > 0 ? 1 : 0;
    } else {
        std::size_t eol = input_.find('\n', input_pos_);
        n = eol == std::string::npos ? left : eol + 1 - input_pos_;
    }
    if (n > capacity) n = capacity;
    std::memcpy(buf, input_.data() + input_pos_, n);
    input_pos_ += n;
    return n;
}

}  // namespace mirdan::testing
