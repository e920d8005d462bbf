// What the screen gets of the bytes the commands write: the same bytes, changed only as the
// user's terminal and environment ask. Pure byte work; the console decides when it applies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirdan::terminal {

struct ScreenRules {
    bool colours = true;             // false drops \e[31m to \e[37m (NO_COLOR)
    bool escapes = true;             // false drops every escape sequence (TERM=dumb)
    bool home_after_clear = false;   // \e[2J is followed by \e[H, so a screen starts at the top
    bool white_as_default = false;   // \e[37m becomes \e[39m, the terminal's own text colour
    bool changes_nothing() const { return colours && escapes && !home_after_clear && !white_as_default; }
};

class ScreenFilter {
public:
    explicit ScreenFilter(ScreenRules rules) : rules_(rules) {}
    // Appends to out what the screen gets for bytes. An escape sequence cut between two calls
    // is held until its end arrives.
    void apply(std::string_view bytes, std::string& out);
    // Whether the last byte that reached the screen ended a line (true before any).
    bool at_line_start() const { return at_line_start_; }
    const ScreenRules& rules() const { return rules_; }

private:
    void finish_sequence(std::string& out);

    ScreenRules rules_;
    std::string sequence_;   // an escape sequence begun and not yet ended
    bool at_line_start_ = true;
};

// The last lines written, so that a prompt can be written again after the program was
// suspended: the last line with text in it, and the line begun after it.
class RecentLines {
public:
    void add(std::string_view bytes);
    // The colour in force before that line, the line and the one begun after it.
    std::string prompt() const { return colour_at_line_ + line_ + current_; }

private:
    static constexpr std::size_t kLineCapacity = 400;   // a longer line keeps its start only
    std::string line_;
    std::string current_;
    std::string colour_;            // the last colour escape written
    std::string colour_at_line_;    // the colour in force when line_ began
    std::string colour_at_current_;
};

}  // namespace mirdan::terminal
