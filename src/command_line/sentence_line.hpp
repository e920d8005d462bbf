// One found sentence as a line of output: PATH:LINE:COLUMN:SENTENCE, the form editors read as a
// list of places to jump to, or one JSON object. The sentence is shown on one line, every run
// of white space in it as one blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/shown_text.hpp"

namespace mirdan::command_line {

// A place in a text: 1-based line and column (in bytes), counted as an editor counts them
// (a line ends at a line feed; a CR before it is the line's last byte).
struct Place {
    std::int64_t line = 1;
    std::int64_t column = 1;
};

// The places of one text's sentences, found from the last one asked for when they are asked
// in text order, from the start otherwise.
class Places {
public:
    explicit Places(std::span<const unsigned char> text) : text_(text) {}
    // The place of the first byte at or after offset that is not white space.
    Place first_non_blank(std::size_t offset);

private:
    std::span<const unsigned char> text_;
    std::size_t counted_ = 0;      // line feeds are counted up to here
    std::int64_t line_ = 1;
    std::size_t line_start_ = 0;   // where the line of counted_ starts
};

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
};

struct FoundSentence {
    std::string_view path;
    std::int64_t offset = 0;
    Place place;
    std::string_view sentence;              // as read, closed with its period
    std::vector<std::string_view> words;    // the words it was found for
    std::vector<Span> marks;                // the words of the sentence shown in bold
};

struct LineStyle {
    bool escaped = false;   // a terminal: the text's bytes shown, never obeyed
    bool colour = false;    // the path coloured and the marked words bold
    base::Charset charset = base::Charset::controls_only;   // what the terminal's characters are
};

// The sentence with each run of white space as one blank and none at either end; marks move
// with the bytes they mark.
std::string one_line(std::string_view sentence, std::vector<Span>* marks = nullptr);

std::string sentence_line(const FoundSentence& found, const LineStyle& style);
std::string sentence_json(const FoundSentence& found);

// A path as a line shows it: escaped on a terminal, coloured when asked.
std::string shown_path(std::string_view path, const LineStyle& style);

}  // namespace mirdan::command_line
