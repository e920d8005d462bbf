// What a terminal shows of the bytes a program writes: a real terminal emulator (libvterm)
// renders them, so a test checks the screen a person sees, not only the bytes sent, and every
// state a text could switch (title, alternate screen, cursor, mouse reporting, colours).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirdan::testing {

class RenderedScreen {
public:
    RenderedScreen(int rows, int columns);
    ~RenderedScreen();
    RenderedScreen(const RenderedScreen&) = delete;
    RenderedScreen& operator=(const RenderedScreen&) = delete;

    void feed(std::string_view bytes);
    // Row r as UTF-8 text, blanks at its end dropped.
    std::string row(int r) const;
    // Every row, trailing empty rows dropped, joined by line feeds.
    std::string text() const;
    // The row that holds needle, or -1.
    int row_with(std::string_view needle) const;

    // The states a program's own output never changes.
    std::string title;                // set by OSC 0 or 2
    bool title_set = false;
    bool alternate_screen = false;
    bool cursor_visible = true;
    int mouse = 0;                    // VTERM_PROP_MOUSE: 0 is none
    bool reverse_video = false;
    // Whether a cell of row r from column from on has a colour or attribute other than the
    // default (bold aside, which the hit's words have).
    bool row_has_attributes(int r, int from = 0) const;
    int cursor_row() const;
    int cursor_column() const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    struct Terminal;
    Terminal* terminal_;
    int rows_;
    int columns_;
};

}  // namespace mirdan::testing
