// How a terminal shows the bytes of a text or a name: escaped by the rule of base/shown_text.hpp
// (shown, never obeyed), tabs to the next multiple of 8, widths in display columns, and lines
// broken at word boundaries where the terminal is narrower than the line. A pipe or a file gets
// every byte as it is: these functions pass the bytes through unchanged when the console has no
// text screen.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "terminal/console.hpp"

namespace mirdan::terminal {

// The characters the user's terminal shows, as the locale says (LC_ALL, LC_CTYPE, LANG): only
// the character type is taken from it, so messages, numbers and the program's own byte rules
// stay as they are. For a program whose standard input or output is a terminal.
base::Charset locale_charset();

// Bytes of the text to be shown in bold (a hit's words), from start to one past the end.
struct TextMark {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Where a text's own layout breaks its lines, besides its line feeds and the terminal's width.
enum class DesignWrap {
    none,
    // The hit review's rule: a line feed after the first space whose column, counted from 0 at
    // the first character, is past 65.
    hit_review,
    // The sentence display's: the same with the column counted from 1, and the text's own line
    // feeds counted as characters, not starting a new count.
    sentence_display,
};

// Appends to out what screen shows of text, first column at 0: every unit escaped or as it is,
// tabs as blanks to the next multiple of 8, line feeds as line feeds, the design's wrap counted
// in display columns, and a line that would not fit broken before its last word (a word longer
// than the line is broken where the line ends; a blank that does not fit becomes the break).
// The units that marks cover are put between screen::bold and screen::normal_intensity.
void lay_out_text(std::string_view text, const TextScreen& screen, DesignWrap wrap,
                  std::span<const TextMark> marks, std::string& out);

// Writes a text's bytes: laid out for a terminal (no design wrap, no marks), or as they are.
void write_text(Console& console, std::string_view text);

// A name or word as the console shows it inside a message: escaped on a terminal, as it is
// elsewhere.
std::string shown_on(Console& console, std::string_view name);
// The same, right-aligned in a field of width columns ("%22s" of the menu lists: a longer one
// is shown whole and pushes on).
std::string shown_right_aligned(Console& console, std::string_view name, int width);

// Names listed in columns to fit width, as a shell lists them: down the first column, then the
// next, each column as wide as its longest name and two blanks; every name escaped. Each line
// ends with a line feed.
std::string list_in_columns(std::span<const std::string> names, const TextScreen& screen);

}  // namespace mirdan::terminal
