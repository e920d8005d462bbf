// Reading a referenced sentence to the screen and into the review buffer, and the window of
// text around it. Neither ever writes past the review buffer or the word table.
#include "review/sentence_display.hpp"

#include <string>

#include "base/shown_text.hpp"
#include "index/character_class.hpp"
#include "terminal/text_layout.hpp"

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
    std::string read;   // the characters as read, for a terminal's own layout
    while (positioned && !full_stop && i < ReviewBuffer::kLimit) {
        ++column;
        int c = text.get();
        if (c < 0) break;   // the end of the text ends the sentence as a full stop would
        auto ch = static_cast<unsigned char>(c);
        buffer.text[i] = static_cast<char>(ch);
        shown.push_back(static_cast<char>(ch));
        read.push_back(static_cast<char>(ch));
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
    if (const terminal::TextScreen* screen = console.text_screen()) {
        // Cut at the 500th character, the display never ends in part of one.
        if (!full_stop && i == ReviewBuffer::kLimit && screen->charset == base::Charset::utf8)
            read.resize(read.size() - base::cut_character_tail(read));
        shown.clear();
        terminal::lay_out_text(read, *screen, terminal::DesignWrap::sentence_display, {}, shown);
    }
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
    int k = 0;
    for (; k < kWindow; ++k) {
        int c = text.get();
        if (c < 0) break;
        shown.push_back(static_cast<char>(c));
    }
    const terminal::TextScreen* screen = console.text_screen();
    if (screen && screen->charset == base::Charset::utf8) {
        // The window's edges fall where bytes say, not characters: on a terminal it shows no
        // character in part.
        if (k == kWindow) shown.resize(shown.size() - base::cut_character_tail(shown));
        if (start > 0) shown.erase(0, base::cut_character_head(shown));
    }
    terminal::write_text(console, shown);
}

}  // namespace mirdan::review
