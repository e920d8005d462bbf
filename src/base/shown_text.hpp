// What a terminal may be given of bytes from outside (a text, a name read from a folder or a
// file): every character that prints goes as it is, everything else in a visible escaped form,
// as a careful pager shows it, so that no byte of a text can command the terminal. The one
// home of that rule; the files always keep their bytes as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirdan::base {

// What the terminal's characters are, as the user's locale says.
enum class Charset : unsigned char {
    // Only the controls are escaped (C0, DEL, the UTF-8 form of a C1), every other byte goes
    // as it is: for messages that may reach a pipe as well as a terminal.
    controls_only,
    // UTF-8: a byte that is no part of a valid character is escaped as <E9>, a character the
    // locale does not print as <U+202E>, and a mark that combines goes with its character.
    utf8,
    // One byte a character: bytes from 0x80 to 0x9F (which an 8-bit terminal obeys) and any
    // the locale does not print are escaped as <9B>.
    single_byte,
};

// One unit of what is shown: a character with the marks that combine with it, an escaped
// byte or character, or a tab or line feed, which the caller lays out.
struct ShownUnit {
    enum class Kind : unsigned char { shown, escaped, tab, line_feed };
    Kind kind = Kind::shown;
    std::size_t length = 0;   // bytes of the text it stands for, at least 1
    int width = 0;            // display columns of what is shown (0 for a tab or line feed)
};

// The unit that begins at bytes[at]; what it shows is appended to out (nothing for a tab or a
// line feed).
ShownUnit next_shown_unit(std::string_view bytes, std::size_t at, Charset charset, std::string& out);

// bytes as shown on one line: tabs and line feeds escaped too (^I, ^J). Names and words.
std::string shown_text(std::string_view bytes, Charset charset);
// The display columns of text already shown (as shown_text gives it).
int display_width(std::string_view shown, Charset charset);

// The place where bytes may be cut at most at `most`, moved back by up to three bytes so that
// no UTF-8 character is cut in two (a cut that falls in bytes that are no UTF-8 stays).
std::size_t character_cut(std::string_view bytes, std::size_t most);
// How many bytes at the end of bytes are the start of a UTF-8 character cut off by the end
// (0 to 3): what a cut left of a character.
std::size_t cut_character_tail(std::string_view bytes);
// How many bytes at the start of bytes are the rest of a character whose start lies before
// them (0 to 3): continuation bytes that a window's start fell among.
std::size_t cut_character_head(std::string_view bytes);

}  // namespace mirdan::base
