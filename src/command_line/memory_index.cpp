// One byte at a time, as the design reads a text: simple rather than fast, since only texts
// whose folder cannot be written come here.
#include "command_line/memory_index.hpp"

#include <cstdint>
#include <string_view>

#include "index/character_class.hpp"
#include "index/index_format.hpp"
#include "index/signature.hpp"

namespace mirdan::command_line {

namespace {

void put_marker(std::vector<unsigned char>& out, std::int32_t offset) {
    for (char c : index::encode_marker(offset)) out.push_back(static_cast<unsigned char>(c));
}

bool holds_a_letter(std::span<const unsigned char> bytes) {
    for (unsigned char c : bytes) {
        if (c == 0x1A) return false;
        if (index::is_letter(c)) return true;
    }
    return false;
}

}  // namespace

MemoryIndex memory_index(std::span<const unsigned char> text) {
    MemoryIndex built;
    std::vector<unsigned char>& out = built.bytes;
    put_marker(out, 0);
    // The word being read: its first letter, its letter count (8 bits, as the design keeps
    // it), its letter sum, and up to the longest stop word of its letters.
    unsigned char first = 0;
    std::size_t length = 0;
    unsigned sum = 0;
    char letters[10];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (c == 0x1A) break;
        if (index::is_letter(c)) {
            const unsigned char upper = index::upper_case(c);
            if (length == 0) first = upper;
            if (length < sizeof letters) letters[length] = static_cast<char>(upper);
            ++length;
            sum += upper;
            continue;
        }
        if (length == 0) continue;
        // A word ends at c; its letter count is kept in 8 bits.
        if (!(length <= sizeof letters && index::is_stop_word(std::string_view(letters, length)))) {
            out.push_back(first);
            out.push_back(index::signature_byte(static_cast<unsigned>(length & 0xFF), sum));
        }
        length = 0;
        sum = 0;
        if (c == '.') {
            const std::size_t next = i + 1;
            if (next >= static_cast<std::size_t>(index::kOffsetLimit)) {
                // The pair is kept; the marker's offset would not fit.
                built.cut_at_limit = holds_a_letter(text.subspan(i));
                break;
            }
            put_marker(out, static_cast<std::int32_t>(next));
        }
    }
    put_marker(out, index::kEndOffset);
    return built;
}

}  // namespace mirdan::command_line
