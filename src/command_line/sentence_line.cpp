/*
 * Turns a found sentence into one line of output, a listing line or a JSON object, and works out
 * the line and column where it begins. Both forms pass the sentence through one_line, which
 * squeezes white space and can carry the word marks along. The listing escapes text before colour
 * sequences are added, so the sequences themselves stay intact.
 */
#include "command_line/sentence_line.hpp"

#include <cstring>

#include "base/white_space.hpp"
#include "command_line/json.hpp"
#include "command_line/output.hpp"
#include "terminal/screen.hpp"

namespace mirdan::command_line {

namespace screen = terminal::screen;

Place Places::first_non_blank(std::size_t offset) {
    std::size_t at = std::min(offset, text_.size());
    while (at < text_.size() && base::is_white_space(text_[at])) ++at;
    // The count cannot run backwards, so an earlier place starts it afresh.
    if (at < counted_) {
        counted_ = 0;
        line_ = 1;
        line_start_ = 0;
    }
    const unsigned char* p = text_.data() + counted_;
    const unsigned char* end = text_.data() + at;
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (lf == nullptr) break;
        p = static_cast<const unsigned char*>(lf) + 1;
        ++line_;
        line_start_ = static_cast<std::size_t>(p - text_.data());
    }
    counted_ = at;
    return {line_, static_cast<std::int64_t>(at - line_start_) + 1};
}

// The output cannot outgrow the input, since a blank goes out only for white space already passed.
std::string one_line(std::string_view sentence, std::vector<Span>* marks) {
    std::string out(sentence.size(), '\0');
    char* const first = out.data();
    char* o = first;
    // Where each byte went, when marks are to move with them.
    std::vector<std::size_t> moved(marks ? sentence.size() + 1 : 0, 0);
    bool blank = false;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        const char c = sentence[i];
        if (base::is_white_space(static_cast<unsigned char>(c))) {
            blank = true;
            // White space maps to the end of the output so far, before the blank still owed, so a
            // mark's end stays right behind its word. For "a  b" the map is 0, 1, 1, 2, 3, and a
            // mark from 3 to 4 becomes 2 to 3.
            if (marks) moved[i] = static_cast<std::size_t>(o - first);
            continue;
        }
        if (blank && o != first) *o++ = ' ';
        blank = false;
        if (marks) moved[i] = static_cast<std::size_t>(o - first);
        *o++ = c;
    }
    out.resize(static_cast<std::size_t>(o - first));
    if (marks) {
        moved[sentence.size()] = out.size();
        for (Span& span : *marks) span = {moved[span.start], moved[span.end]};
    }
    return out;
}

namespace {

// The sentence's text as the style shows it: escaped in pieces between the marks, so that a
// mark stays on its word.
std::string styled_sentence(const FoundSentence& found, const LineStyle& style) {
    if (!style.colour) {
        const std::string text = one_line(found.sentence);
        return style.escaped ? base::shown_text(text, style.charset) : text;
    }
    std::vector<Span> marks = found.marks;
    const std::string text = one_line(found.sentence, &marks);
    // Marks count unescaped bytes, so the text is cut first and escaped afterwards.
    auto piece = [&](std::size_t from, std::size_t to) {
        const std::string_view bytes = std::string_view(text).substr(from, to - from);
        return style.escaped ? base::shown_text(bytes, style.charset) : std::string(bytes);
    };
    std::string out;
    std::size_t at = 0;
    for (const Span& mark : marks) {
        // Marks have to come in rising order: an empty one, or one that begins before the last
        // ended, is left out.
        if (mark.start < at || mark.end <= mark.start) continue;
        out += piece(at, mark.start);
        out += screen::bold;
        out += piece(mark.start, mark.end);
        out += screen::normal_intensity;
        at = mark.end;
    }
    return out + piece(at, text.size());
}

}  // namespace

std::string shown_path(std::string_view path, const LineStyle& style) {
    std::string shown = style.escaped ? base::shown_text(path, style.charset) : std::string(path);
    if (!style.colour) return shown;
    return std::string(screen::magenta) + shown + std::string(screen::reset);
}

std::string sentence_line(const FoundSentence& found, const LineStyle& style) {
    std::string line = shown_path(found.path, style);
    const std::string numbers = std::to_string(found.place.line) + ":" + std::to_string(found.place.column);
    line += ':';
    if (style.colour) {
        line += std::string(screen::green) + numbers + std::string(screen::reset);
    } else {
        line += numbers;
    }
    line += ':';
    line += styled_sentence(found, style);
    line += '\n';
    return line;
}

// The JSON form takes neither escapes for a terminal nor marks, whatever the style of the listing.
std::string sentence_json(const FoundSentence& found) {
    std::string line = "{\"path\":" + json_data(found.path);
    line += ",\"offset\":" + std::to_string(found.offset);
    line += ",\"line\":" + std::to_string(found.place.line);
    line += ",\"column\":" + std::to_string(found.place.column);
    line += ",\"words\":[";
    for (std::size_t i = 0; i < found.words.size(); ++i) {
        if (i > 0) line += ',';
        line += json_data(found.words[i]);
    }
    line += "],\"sentence\":" + json_data(one_line(found.sentence)) + "}\n";
    return line;
}

}  // namespace mirdan::command_line
