// Reading a referenced sentence to the screen and into the review buffer, and the window of
// text around it. Neither ever writes past the review buffer or the word table.
#include "review/sentence_display.hpp"

#include <string>

#include "index/character_class.hpp"

namespace mirdan::review {

using files::File;
using terminal::Console;

int display_sentence(Console& console, File& text, std::int32_t position, ReviewBuffer& buffer) {
    // A position that cannot be reached (a negative one from a damaged note file) shows nothing.
    bool positioned = position >= 0 && text.seek(position);
    std::size_t i = 0;
    std::size_t n = 0;
    std::uint16_t length = 0;
    int column = 0;
    bool between_words = true;
    bool full_stop = false;
    std::string shown;
    while (positioned && !full_stop && i < ReviewBuffer::kLimit) {
        ++column;
        int c = text.get();
        if (c < 0) break;   // the end of the text ends the sentence as a full stop would
        auto ch = static_cast<unsigned char>(c);
        buffer.text[i] = static_cast<char>(ch);
        shown.push_back(static_cast<char>(ch));
        if (index::is_letter(ch)) {
            buffer.text[i] = static_cast<char>(index::upper_case(ch));
            if (between_words) {
                between_words = false;
                ++n;
                buffer.word_start[n] = static_cast<std::uint16_t>(i);
            }
            ++length;
        } else {
            if (column > 65 && ch == ' ') {
                column = 0;
                shown.push_back('\n');
            }
            full_stop = ch == '.';
            if (!between_words) {
                buffer.text[i] = '\0';
                buffer.word_length[n] = length;
                length = 0;
                between_words = true;
            }
        }
        ++i;
    }
    if (!between_words) {   // a word still open at the end of the text or at the 500th character
        buffer.text[i] = '\0';
        buffer.word_length[n] = length;
    }
    buffer.word_length[n + 1] = 0;
    console.write(shown);
    return static_cast<int>(n);
}

void view_surrounding_text(Console& console, File& text, std::int32_t position) {
    constexpr std::int64_t kBefore = 750;
    constexpr int kWindow = 1500;
    std::int64_t start = static_cast<std::int64_t>(position) - kBefore;
    if (start < 0) start = 0;
    if (!text.seek(start)) return;
    std::string shown;
    for (int k = 0; k < kWindow; ++k) {
        int c = text.get();
        if (c < 0) break;
        shown.push_back(static_cast<char>(c));
    }
    console.write(shown);
}

}  // namespace mirdan::review
