/*
 * Rewrites the byte stream on its way to the screen, and keeps enough of it to show a prompt
 * again. ScreenFilter copies plain text in runs and gathers an escape sequence byte by byte in
 * sequence_, which outlives the call, until finish_sequence() drops, replaces or passes it on.
 * RecentLines works apart from the filter: it splits the bytes it is given at line feeds and keeps
 * the escapes in them.
 */
#include "terminal/screen_output.hpp"

#include "terminal/screen.hpp"

namespace mirdan::terminal {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kLongestSequence = 32;   // past it a sequence is passed on as it is

bool is_colour(const std::string& seq) {
    return seq.size() == 5 && seq[1] == '[' && seq[2] == '3' && seq[3] >= '1' && seq[3] <= '7' &&
           seq[4] == 'm';
}

// ESC [ parameters final, or ESC and one more byte.
bool sequence_complete(const std::string& seq) {
    if (seq.size() < 2) return false;
    if (seq[1] != '[') return true;
    // '[' is 0x5B, inside the final-byte range, so ESC [ alone would otherwise count as finished.
    if (seq.size() < 3) return false;
    unsigned char last = static_cast<unsigned char>(seq.back());
    return (last >= 0x40 && last <= 0x7E) || seq.size() >= kLongestSequence;
}

// Whether a line shows anything but escape sequences and line ends.
bool has_text(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kEsc) {
            if (i + 1 < line.size() && line[i + 1] == '[') {
                // The inner loop stops on the final byte, and the outer ++i steps past it.
                i += 2;
                while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E)) ++i;
            } else {
                ++i;
            }
        } else if (line[i] != '\r' && line[i] != '\n') {
            return true;
        }
    }
    return false;
}

}  // namespace

void ScreenFilter::finish_sequence(std::string& out) {
    bool keep = rules_.escapes && (rules_.colours || !is_colour(sequence_));
    // With colours off, white is dropped as a colour before it can become the default colour.
    if (keep && rules_.white_as_default && sequence_ == screen::white) {
        out += screen::default_colour;
    } else if (keep) {
        out += sequence_;
    }
    if (keep && rules_.home_after_clear && sequence_ == screen::clear) out += screen::home;
    sequence_.clear();
}

void ScreenFilter::apply(std::string_view bytes, std::string& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!sequence_.empty()) {
            sequence_.push_back(bytes[i++]);
            if (sequence_complete(sequence_)) finish_sequence(out);
            continue;
        }
        std::size_t esc = bytes.find(kEsc, i);
        std::size_t end = esc == std::string_view::npos ? bytes.size() : esc;
        if (end > i) {
            out.append(bytes.substr(i, end - i));
            // Escapes leave this as it was: a line feed followed by a colour is still a line
            // start.
            at_line_start_ = bytes[end - 1] == '\n';
        }
        if (esc == std::string_view::npos) break;
        sequence_.push_back(kEsc);
        i = esc + 1;
    }
}

void RecentLines::add(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        char c = bytes[i];
        // Taken before this byte's own colour is noted, since an escape that opens the line is
        // stored in the line itself.
        if (current_.empty()) colour_at_current_ = colour_;
        if (c == kEsc && i + 5 <= bytes.size() && is_colour(std::string(bytes.substr(i, 5))))
            colour_.assign(bytes.substr(i, 5));
        if (current_.size() < kLineCapacity) current_.push_back(c);
        if (c == '\n') {
            if (has_text(current_)) {
                line_ = std::move(current_);
                colour_at_line_ = colour_at_current_;
            }
            current_.clear();
        }
        ++i;
    }
}

}  // namespace mirdan::terminal
