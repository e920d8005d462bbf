// Editing is shown with backspaces, characters and blanks only, so it works on any terminal
// (TERM=dumb too) as long as the line fits on one screen row; a longer line still edits
// right, but its screen image may not.
#include "terminal/line_editor.hpp"

#include <algorithm>

#include "base/file_names.hpp"
#include "base/shown_text.hpp"
#include "terminal/file_name_completion.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::terminal {

namespace {

constexpr unsigned char kCtrlA = 0x01, kCtrlB = 0x02, kCtrlE = 0x05, kCtrlF = 0x06,
                        kCtrlH = 0x08, kTab = 0x09, kLineFeed = 0x0A, kCtrlK = 0x0B,
                        kReturn = 0x0D, kCtrlN = 0x0E, kCtrlP = 0x10, kCtrlU = 0x15,
                        kCtrlW = 0x17, kDel = 0x7F;

bool is_blank(const std::string& cell) { return cell == " " || cell == "\t"; }

}  // namespace

// In a UTF-8 locale a character takes the columns the locale gives it and keeps the marks that
// combine with it; a byte that is no character is shown escaped. Elsewhere a character, as the
// key decoder groups its bytes, is one column.
LineEditor::Cells LineEditor::cells_of(const std::string& text) {
    Cells cells;
    const bool utf8 = host_.text_screen().charset == base::Charset::utf8;
    for (std::size_t i = 0; i < text.size();) {
        Cell cell;
        std::size_t n = 1;
        if (utf8) {
            const base::ShownUnit unit = base::next_shown_unit(text, i, base::Charset::utf8, cell.shown);
            n = unit.length;
            cell.width = unit.kind == base::ShownUnit::Kind::tab ? 1 : unit.width;
            if (unit.kind == base::ShownUnit::Kind::tab) cell.shown.assign(1, '\t');
        } else {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0xC0) {
                while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
            }
            cell.shown = text.substr(i, n);
        }
        cell.bytes = text.substr(i, n);
        cells.push_back(std::move(cell));
        i += n;
    }
    return cells;
}

int LineEditor::width_of(const Cells& cells, std::size_t from, std::size_t to) {
    int width = 0;
    for (std::size_t i = from; i < to; ++i) width += cells[i].width;
    return width;
}


void History::add(const std::string& line) {
    if (line.empty() || (!lines_.empty() && lines_.back() == line)) return;
    if (lines_.size() == kCapacity) lines_.erase(lines_.begin());
    lines_.push_back(line);
}

std::string LineEditor::text() const {
    std::string t;
    for (const Cell& c : cells_) t += c.bytes;
    return t;
}

void LineEditor::redraw() {
    std::string out;
    for (const Cell& c : cells_) out += c.shown;
    out.append(static_cast<std::size_t>(width_of(cells_, cursor_, cells_.size())), '\b');
    host_.show(out);
}

// A cursor move alone is backspaces or the characters passed over, a column each. A change
// moves the cursor to the first changed character, writes the new text from there, blanks the
// columns the old text had beyond it, and steps back to the new cursor.
void LineEditor::replace(Cells next, std::size_t cursor) {
    std::string out;
    auto back = [&out](int columns) { out.append(static_cast<std::size_t>(columns), '\b'); };
    if (next == cells_) {
        if (cursor < cursor_) back(width_of(cells_, cursor, cursor_));
        for (std::size_t i = cursor_; i < cursor; ++i) out += next[i].shown;
    } else {
        std::size_t same = 0;
        while (same < cells_.size() && same < next.size() && cells_[same] == next[same]) ++same;
        if (same < cursor_) back(width_of(cells_, same, cursor_));
        for (std::size_t i = cursor_; i < same; ++i) out += next[i].shown;
        for (std::size_t i = same; i < next.size(); ++i) out += next[i].shown;
        int at = width_of(next, 0, next.size());
        const int old_end = width_of(cells_, 0, cells_.size());
        if (old_end > at) {
            out.append(static_cast<std::size_t>(old_end - at), ' ');
            at = old_end;
        }
        back(at - width_of(next, 0, cursor));
    }
    if (!out.empty()) host_.show(out);
    cells_ = std::move(next);
    cursor_ = cursor;
}

// A character the terminal would not print (a control, a C1, a character that turns the text's
// direction) is not taken: the line never holds what its echo could not show. A mark that
// combines joins the character before the cursor.
void LineEditor::insert(const std::string& character) {
    Cells added = cells_of(character);
    if (added.size() != 1) return;
    Cell cell = std::move(added.front());
    if (host_.text_screen().charset == base::Charset::utf8) {
        if (cell.shown != cell.bytes) return;
        if (cell.width == 0) {
            if (cursor_ == 0) return;
            Cells next = cells_;
            next[cursor_ - 1].bytes += cell.bytes;
            next[cursor_ - 1].shown += cell.shown;
            replace(std::move(next), cursor_);
            return;
        }
    }
    if (cells_.size() >= kMaxCharacters) return;
    Cells next = cells_;
    next.insert(next.begin() + static_cast<std::ptrdiff_t>(cursor_), std::move(cell));
    replace(std::move(next), cursor_ + 1);
}

void LineEditor::erase(std::size_t from, std::size_t to) {
    if (from >= to) return;
    Cells next = cells_;
    next.erase(next.begin() + static_cast<std::ptrdiff_t>(from), next.begin() + static_cast<std::ptrdiff_t>(to));
    std::size_t cursor = cursor_ <= from ? cursor_ : (cursor_ >= to ? cursor_ - (to - from) : from);
    replace(std::move(next), cursor);
}

void LineEditor::show_text(const std::string& line) {
    Cells next = cells_of(line);
    if (next.size() > kMaxCharacters) next.resize(kMaxCharacters);
    std::size_t end = next.size();
    replace(std::move(next), end);
}

// Completes the blank-free word before the cursor as a file name: a unique match is put in
// whole; several are taken as far as they agree, and listed when they agree no further.
// Names come from the folder, so they may hold any byte.
void LineEditor::complete(bool list_choices) {
    std::size_t start = cursor_;
    while (start > 0 && !is_blank(cells_[start - 1].bytes)) --start;
    std::string word;
    for (std::size_t i = start; i < cursor_; ++i) word += cells_[i].bytes;
    const base::PathParts parts = base::split_path(word);
    std::string dir(parts.directory);
    std::string prefix(parts.last);

    FileNameCompletion found =
        complete_file_name(prefix, host_.directory_names(dir.empty() ? "." : dir));
    const std::vector<std::string>& matches = found.choices;
    if (matches.empty()) return;
    if ((matches.size() > 1 || found.stopped) && found.common <= prefix.size()) {
        if (!list_choices) return;
        std::string list(1, '\n');
        list += list_in_columns(matches, host_.text_screen());
        host_.show(list);
        host_.show_prompt_again();
        redraw();
        return;
    }
    std::string done = dir + found.completed();
    Cells next(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(start));
    Cells added = cells_of(done);
    next.insert(next.end(), added.begin(), added.end());
    std::size_t cursor = next.size();
    next.insert(next.end(), cells_.begin() + static_cast<std::ptrdiff_t>(cursor_), cells_.end());
    if (next.size() > kMaxCharacters) return;
    replace(std::move(next), cursor);
}

// The control keys that stand for a cursor or history key.
KeyType LineEditor::alias(const Key& key) {
    if (key.type != KeyType::byte) return key.type;
    switch (key.byte) {
    case kCtrlA: return KeyType::home;
    case kCtrlE: return KeyType::end;
    case kCtrlB: return KeyType::left;
    case kCtrlF: return KeyType::right;
    case kCtrlP: return KeyType::up;
    case kCtrlN: return KeyType::down;
    default: return KeyType::byte;
    }
}

std::optional<std::string> LineEditor::read(History& history, bool complete_file_names) {
    cells_.clear();
    cursor_ = 0;
    std::size_t recalled = history.size();   // history.size() stands for the line being typed
    std::string draft;                       // that line, while an earlier one is shown
    bool after_tab = false;
    for (;;) {
        Key key = host_.next_key();
        bool tab = false;
        switch (alias(key)) {
        case KeyType::end_of_input:
            return std::nullopt;
        case KeyType::escape:
            // The prompt is left: the line typed so far is dropped, the screen goes on below it.
            replace(cells_, cells_.size());
            host_.show("\n");
            throw PromptLeft();
        case KeyType::character:
            insert(key.bytes);
            break;
        case KeyType::left:
            if (cursor_ > 0) replace(cells_, cursor_ - 1);
            break;
        case KeyType::right:
            if (cursor_ < cells_.size()) replace(cells_, cursor_ + 1);
            break;
        case KeyType::home:
            replace(cells_, 0);
            break;
        case KeyType::end:
            replace(cells_, cells_.size());
            break;
        case KeyType::del:
            erase(cursor_, std::min(cursor_ + 1, cells_.size()));
            break;
        case KeyType::up:
            if (recalled == 0) break;
            if (recalled == history.size()) draft = text();
            show_text(history.at(--recalled));
            break;
        case KeyType::down:
            if (recalled == history.size()) break;
            ++recalled;
            show_text(recalled < history.size() ? history.at(recalled) : draft);
            break;
        case KeyType::byte: {
            unsigned char c = key.byte;
            if (c == kReturn || c == kLineFeed) {
                replace(cells_, cells_.size());
                host_.show("\n");
                std::string line = text();
                history.add(line);
                return line;
            }
            if (c == end_of_file_key_ && c != 0) {
                if (cells_.empty()) return std::nullopt;
                erase(cursor_, std::min(cursor_ + 1, cells_.size()));
            } else if (c >= 0x20 && c < kDel) {
                insert(std::string(1, static_cast<char>(c)));
            } else if (c == kDel || c == kCtrlH) {
                if (cursor_ > 0) erase(cursor_ - 1, cursor_);
            } else if (c == kCtrlU) {
                erase(0, cursor_);
            } else if (c == kCtrlK) {
                erase(cursor_, cells_.size());
            } else if (c == kCtrlW) {
                std::size_t from = cursor_;
                while (from > 0 && is_blank(cells_[from - 1].bytes)) --from;
                while (from > 0 && !is_blank(cells_[from - 1].bytes)) --from;
                erase(from, cursor_);
            } else if (c == kTab && complete_file_names) {
                complete(after_tab);
                tab = true;
            }
            break;
        }
        default:   // ESC alone, function keys and the like do nothing in a line
            break;
        }
        after_tab = tab;
    }
}

}  // namespace mirdan::terminal
