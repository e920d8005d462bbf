/*
 * Feeds a program's output through libvterm and answers questions about the resulting screen.
 * Cells and cursor stay inside libvterm and are read on request, while properties such as title or
 * mouse mode are copied into public fields by on_property as the bytes are parsed. Rows and
 * columns count from 0. Text searches build on row(), so they see rows with trailing blanks
 * already dropped.
 */
#include "support/rendered_screen.hpp"

#include <vterm.h>

namespace mirdan::testing {

struct RenderedScreen::Terminal {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    // libvterm keeps a pointer to this struct, not a copy, so it has to live as long as the
    // terminal.
    VTermScreenCallbacks callbacks{};
};

namespace {

int on_property(VTermProp prop, VTermValue* value, void* user) {
    auto* screen = static_cast<RenderedScreen*>(user);
    switch (prop) {
    case VTERM_PROP_TITLE:
    case VTERM_PROP_ICONNAME:
        screen->title = value->string ? value->string : "";
        screen->title_set = true;
        break;
    case VTERM_PROP_ALTSCREEN: screen->alternate_screen = value->boolean != 0; break;
    case VTERM_PROP_CURSORVISIBLE: screen->cursor_visible = value->boolean != 0; break;
    case VTERM_PROP_MOUSE: screen->mouse = value->number; break;
    case VTERM_PROP_REVERSE: screen->reverse_video = value->boolean != 0; break;
    default: break;
    }
    return 1;
}

}  // namespace

RenderedScreen::RenderedScreen(int rows, int columns) : terminal_(new Terminal), rows_(rows), columns_(columns) {
    terminal_->vt = vterm_new(rows, columns);
    vterm_set_utf8(terminal_->vt, 1);
    terminal_->screen = vterm_obtain_screen(terminal_->vt);
    vterm_screen_enable_altscreen(terminal_->screen, 1);
    terminal_->callbacks.settermprop = on_property;
    // Registered before the reset, so that properties the reset reports already reach the fields.
    // The user pointer is this object, which therefore must stay at one address.
    vterm_screen_set_callbacks(terminal_->screen, &terminal_->callbacks, this);
    vterm_screen_reset(terminal_->screen, 1);
}

RenderedScreen::~RenderedScreen() {
    vterm_free(terminal_->vt);
    delete terminal_;
}

void RenderedScreen::feed(std::string_view bytes) {
    // A line feed reaches the screen as CR LF, as the terminal's output mode gives it.
    std::string out;
    for (char c : bytes) {
        // A CR LF already in the bytes becomes CR CR LF, which leaves the cursor in the same
        // place.
        if (c == '\n') out += '\r';
        out += c;
    }
    vterm_input_write(terminal_->vt, out.data(), out.size());
    vterm_screen_flush_damage(terminal_->screen);
}

std::string RenderedScreen::row(int r) const {
    // Eight bytes a column leave room for multi-byte UTF-8: 80 columns give 640 bytes, cut below
    // to the count written.
    std::string text(static_cast<std::size_t>(columns_) * 8, '\0');
    VTermRect rect{r, r + 1, 0, columns_};
    std::size_t n = vterm_screen_get_text(terminal_->screen, text.data(), text.size(), rect);
    text.resize(n);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string RenderedScreen::text() const {
    std::vector<std::string> lines;
    for (int r = 0; r < rows_; ++r) lines.push_back(row(r));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

// Searches from the top and one row at a time, so text that wraps onto the next row is not found.
int RenderedScreen::row_with(std::string_view needle) const {
    for (int r = 0; r < rows_; ++r)
        if (row(r).find(needle) != std::string::npos) return r;
    return -1;
}

int RenderedScreen::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &pos);
    return pos.row;
}

int RenderedScreen::cursor_column() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &pos);
    return pos.col;
}

bool RenderedScreen::row_has_attributes(int r, int from) const {
    for (int c = from; c < columns_; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(terminal_->screen, VTermPos{r, c}, &cell);
        const VTermScreenCellAttrs& a = cell.attrs;
        if (a.underline || a.italic || a.blink || a.reverse || a.strike || a.font) return true;
        // Tests the colour's default flag, not its shade: a background set explicitly to the same
        // shade still counts.
        if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return true;
    }
    return false;
}

}  // namespace mirdan::testing
