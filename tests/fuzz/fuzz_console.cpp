/*
 * Replays a fixed byte string as console input, consuming it from the front, and collects output;
 * once the bytes run out, fill_input returns 0.
 */
#include "fuzz/fuzz_console.hpp"

#include <cstring>

namespace mirdan::fuzz {

using terminal::InputMode;

std::size_t FuzzConsole::fill_input(unsigned char* buf, std::size_t capacity, InputMode) {
    std::size_t n = input_.size() < capacity ? input_.size() : capacity;
    std::memcpy(buf, input_.data(), n);
    input_.remove_prefix(n);
    return n;
}

void FuzzConsole::write_output(std::string_view bytes) {
    // The size is tested before appending, so output can pass 1 MiB by the length of one write.
    if (output.size() < (1u << 20)) output.append(bytes);
}

}  // namespace mirdan::fuzz
