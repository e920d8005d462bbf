// A text's sentence index built in memory, for a text whose folder takes no index file: the
// same records, byte for byte, that the index writer would store for it, kept for one run.
#pragma once

#include <span>
#include <vector>

namespace mirdan::command_line {

struct MemoryIndex {
    std::vector<unsigned char> bytes;
    bool cut_at_limit = false;   // words past what a sentence offset can record are left out
};

// The index of text (its bytes as stored), read by the text-mode rules: 0x1A ends the text,
// CR and LF separate words like any other byte that is not a letter.
MemoryIndex memory_index(std::span<const unsigned char> text);

}  // namespace mirdan::command_line
