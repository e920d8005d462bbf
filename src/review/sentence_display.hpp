// The sentence display of the note reviewer, which fills the review buffer and word table
// read by the word group count, and the view of the text around a reference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file.hpp"
#include "terminal/console.hpp"

namespace mirdan::review {

// The sentence last displayed: its characters with every word in upper case and closed by a
// NUL, and the word table, used from entry 1 and ended by the first length of 0.
struct ReviewBuffer {
    static constexpr std::size_t kLimit = 500;          // characters of one display
    static constexpr std::size_t kWordCapacity = 400;   // 500 characters hold at most 250 words
    // One byte past the limit: the NUL that closes a word still open at the 500th character.
    std::array<char, kLimit + 1> text{};
    std::array<std::uint16_t, kWordCapacity> word_start{};
    std::array<std::uint16_t, kWordCapacity> word_length{};

    std::string_view word(std::size_t k) const {
        return std::string_view(text.data() + word_start[k], word_length[k]);
    }
};

// Shows the text from position up to and including the first full stop, at most 500
// characters or up to the end of the text, in its own case; a line feed is added after a
// space past column 65. Fills buffer and returns the number of words.
int display_sentence(terminal::Console& console, files::File& text, std::int32_t position,
                     ReviewBuffer& buffer);

// Shows up to 1500 characters from 750 bytes before position (from the start of the file
// when that is nearer).
void view_surrounding_text(terminal::Console& console, files::File& text, std::int32_t position);

}  // namespace mirdan::review
