// Laying out outside bytes for a terminal. Only the display changes: what a pipe, a file or
// the result text gets is decided by the callers, byte for byte as before.
#include "terminal/text_layout.hpp"

#include <langinfo.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstring>
#include <vector>

#include "terminal/screen.hpp"

namespace mirdan::terminal {

using base::ShownUnit;

namespace {

// The test is strictly greater, so a count of exactly 65 does not break yet.
constexpr int kDesignWrapColumn = 65;
constexpr int kTabStop = 8;

// shown_from and shown_to index the string that units_of fills, not the text. Offsets stay good
// when that string grows and moves; views into it would not.
struct Unit {
    std::size_t at = 0;        // in the text
    std::size_t length = 0;
    ShownUnit::Kind kind = ShownUnit::Kind::shown;
    int width = 0;
    std::size_t shown_from = 0;   // its shown bytes
    std::size_t shown_to = 0;
    bool blank = false;        // a space or a tab: where a line may break
};

std::vector<Unit> units_of(std::string_view text, base::Charset charset, std::string& shown) {
    std::vector<Unit> units;
    // The loop ends only because each unit covers at least one byte, which also makes the text's
    // size enough room for all the units.
    units.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = shown.size();
        const ShownUnit u = base::next_shown_unit(text, at, charset, shown);
        const bool space = u.kind == ShownUnit::Kind::shown && u.length == 1 && text[at] == ' ';
        units.push_back({at, u.length, u.kind, u.width, from, shown.size(),
                         space || u.kind == ShownUnit::Kind::tab});
        at += u.length;
    }
    return units;
}

// The width of the word that starts at units[i]: up to the next blank or line feed.
int word_width(const std::vector<Unit>& units, std::size_t i) {
    int width = 0;
    for (; i < units.size() && !units[i].blank && units[i].kind != ShownUnit::Kind::line_feed; ++i)
        width += units[i].width;
    return width;
}

// Puts the marked units between bold and normal intensity.
class Marks {
public:
    // The marks must be in text order and must not overlap: next_ only moves forward, so a mark
    // that lies behind an earlier one is passed over.
    Marks(std::span<const TextMark> marks, std::string& out) : marks_(marks), out_(out) {}
    void before(const Unit& u) {
        while (next_ < marks_.size() && marks_[next_].end <= u.at) ++next_;
        if (!bold_ && next_ < marks_.size() && marks_[next_].start <= u.at) {
            out_ += screen::bold;
            bold_ = true;
        }
    }
    void after(const Unit& u) {
        if (bold_ && u.at + u.length >= marks_[next_].end) {
            out_ += screen::normal_intensity;
            bold_ = false;
            ++next_;
        }
    }

private:
    std::span<const TextMark> marks_;
    std::string& out_;
    std::size_t next_ = 0;
    bool bold_ = false;
};

}  // namespace

base::Charset locale_charset() {
    // nl_langinfo answers for the locale now in force, and a program starts in the "C" locale, so
    // this call must come first. If the environment names an unknown locale the call changes
    // nothing.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? base::Charset::utf8
                                                                       : base::Charset::single_byte;
}

void lay_out_text(std::string_view text, const TextScreen& screen, DesignWrap wrap,
                  std::span<const TextMark> marks, std::string& out) {
    std::string shown;
    const std::vector<Unit> units = units_of(text, screen.charset, shown);
    // With no known width the limit is INT_MAX, so only line feeds and the design wrap break
    // lines.
    const int columns = screen.columns > 0 ? screen.columns : INT_MAX;
    int column = 0;   // where the cursor stands on the screen's line
    int design = 0;   // the design's own count
    Marks bold(marks, out);
    auto new_line = [&] {
        out += '\n';
        column = 0;
        design = 0;
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (u.kind == ShownUnit::Kind::line_feed) {
            out += '\n';
            column = 0;
            // sentence_display counts the line feed as one character and goes on: 40 columns, a
            // line feed and 24 more leave design at 65, and a space right after makes it 66 and
            // breaks.
            if (wrap == DesignWrap::sentence_display) ++design;
            else design = 0;
            continue;
        }
        // A tab at column 5 is 3 wide, one at column 8 is a full 8.
        const int width = u.kind == ShownUnit::Kind::tab ? kTabStop - column % kTabStop : u.width;
        // sentence_display adds the unit before the test, hit_review after it at the loop's end.
        // With one-column characters the first breaks at a space that is the 66th character, the
        // second at one that is the 67th.
        if (wrap == DesignWrap::sentence_display) design += width;
        const bool design_break =
            wrap != DesignWrap::none && u.blank && u.kind != ShownUnit::Kind::tab && design > kDesignWrapColumn;
        if (u.blank) {
            if (column + width > columns) {
                new_line();   // the blank that does not fit is the break
            } else {
                out.append(static_cast<std::size_t>(width), ' ');
                column += width;
                if (design_break) new_line();
            }
        } else {
            const bool starts_word = i == 0 || units[i - 1].blank || units[i - 1].kind == ShownUnit::Kind::line_feed;
            // The whole word is measured only at its first unit; later units test just themselves,
            // which breaks an overlong word at the edge. With 10 columns and the cursor at 7, a
            // 5-wide word moves down whole, as 12 > 10. Without column > 0, a word too wide for
            // the line would first leave an empty one.
            if (column > 0 && ((starts_word && column + word_width(units, i) > columns) || column + width > columns))
                new_line();
            bold.before(u);
            out.append(shown, u.shown_from, u.shown_to - u.shown_from);
            bold.after(u);
            column += width;
        }
        if (wrap == DesignWrap::hit_review && !design_break) design += width;
        else if (wrap == DesignWrap::hit_review) design = width;
    }
}

void write_text(Console& console, std::string_view text) {
    const TextScreen* screen = console.text_screen();
    if (screen == nullptr) {
        console.write(text);
        return;
    }
    std::string out;
    lay_out_text(text, *screen, DesignWrap::none, {}, out);
    console.write(out);
}

std::string shown_on(Console& console, std::string_view name) {
    const TextScreen* screen = console.text_screen();
    return screen ? base::shown_text(name, screen->charset) : std::string(name);
}

std::string shown_right_aligned(Console& console, std::string_view name, int width) {
    const TextScreen* screen = console.text_screen();
    std::string shown = screen ? base::shown_text(name, screen->charset) : std::string(name);
    const int used = screen ? base::display_width(shown, screen->charset) : static_cast<int>(name.size());
    if (used < width) shown.insert(0, static_cast<std::size_t>(width - used), ' ');
    return shown;
}

std::string list_in_columns(std::span<const std::string> names, const TextScreen& screen) {
    std::vector<std::string> shown;
    std::vector<int> widths;
    for (const std::string& name : names) {
        shown.push_back(base::shown_text(name, screen.charset));
        widths.push_back(base::display_width(shown.back(), screen.charset));
    }
    const std::size_t n = shown.size();
    if (n == 0) return "";
    const int columns = screen.columns > 0 ? screen.columns : 80;
    constexpr int kGap = 2;
    // The most columns whose widths, with the gaps between them, fit the line.
    std::size_t rows = n;
    std::vector<int> column_width;
    // Tries the most columns first and takes the first arrangement that fits. A single column is
    // taken even when a name is wider than the line, so column_width is filled when the loop ends.
    for (std::size_t across = n; across >= 1; --across) {
        const std::size_t r = (n + across - 1) / across;
        // Rounding the rows up can use fewer columns than were tried: 5 names tried 4 across need
        // 2 rows, which fill only 3 columns. Name k then stands in column k / r.
        const std::size_t used_columns = (n + r - 1) / r;
        std::vector<int> w(used_columns, 0);
        for (std::size_t k = 0; k < n; ++k) w[k / r] = std::max(w[k / r], widths[k]);
        int total = 0;
        for (int x : w) total += x;
        total += kGap * static_cast<int>(used_columns - 1);
        if (total <= columns || across == 1) {
            rows = r;
            column_width = std::move(w);
            break;
        }
    }
    std::string out;
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < column_width.size(); ++c) {
            const std::size_t k = c * rows + r;
            if (k >= n) break;
            if (c > 0) out.append(static_cast<std::size_t>(kGap), ' ');
            out += shown[k];
            // The last name of a row gets no padding. With 5 names in 2 rows, row 1 ends at name
            // 3, since the next column would need name 5.
            const bool last = c + 1 == column_width.size() || (c + 1) * rows + r >= n;
            if (!last) out.append(static_cast<std::size_t>(column_width[c] - widths[k]), ' ');
        }
        out += '\n';
    }
    return out;
}

}  // namespace mirdan::terminal
