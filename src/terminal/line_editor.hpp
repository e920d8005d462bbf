// The line editor of name, word and answer prompts on a terminal: echo, cursor movement,
// deletion, a history per kind of answer and file-name completion. It reads keys and writes
// bytes through its host only, so it never touches a descriptor or the file system itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.hpp"
#include "terminal/key_decoder.hpp"

namespace mirdan::terminal {

class LineEditorHost {
public:
    virtual ~LineEditorHost() = default;
    virtual Key next_key() = 0;
    virtual void show(std::string_view bytes) = 0;
    // Writes the prompt again on a fresh line (before a list of choices).
    virtual void show_prompt_again() = 0;
    // The names in a directory ("." for the current one), directories with a '/' after them.
    virtual std::vector<std::string> directory_names(const std::string& dir) = 0;
    // How the terminal shows characters: in a UTF-8 locale the editor moves over whole
    // characters in display cells; elsewhere every key is one column, as a byte terminal has it.
    virtual TextScreen text_screen() { return {base::Charset::controls_only, 80}; }
};

// Earlier answers of one kind, oldest first; the oldest goes when it is full.
class History {
public:
    static constexpr std::size_t kCapacity = 100;
    void add(const std::string& line);
    std::size_t size() const { return lines_.size(); }
    const std::string& at(std::size_t i) const { return lines_[i]; }

private:
    std::vector<std::string> lines_;
};

class LineEditor {
public:
    // A line holds at most this many characters; keys past it are not taken.
    static constexpr std::size_t kMaxCharacters = 1000;

    LineEditor(LineEditorHost& host, unsigned char end_of_file_key)
        : host_(host), end_of_file_key_(end_of_file_key) {}
    // One line, echoed as edited, with the line end echoed after it; nothing at the end of
    // input (the end-of-file key on an empty line, or the input closing). A lone Esc leaves
    // the prompt: a line end is echoed and PromptLeft thrown.
    std::optional<std::string> read(History& history, bool complete_file_names);
    // The text typed so far, written again with the cursor where it was.
    void redraw();

private:
    // One character each, with the marks that combine with it: what the answer stores, what the
    // screen shows of it (the same, or an escaped form) and in how many columns.
    struct Cell {
        std::string bytes;
        std::string shown;
        int width = 1;
        bool operator==(const Cell&) const = default;
    };
    using Cells = std::vector<Cell>;

    void replace(Cells text, std::size_t cursor);   // shows the change from the line on screen
    void insert(const std::string& character);
    Cells cells_of(const std::string& text);
    static int width_of(const Cells& cells, std::size_t from, std::size_t to);
    void erase(std::size_t from, std::size_t to);
    void show_text(const std::string& line);   // the whole line replaced, cursor at its end
    static KeyType alias(const Key& key);
    void complete(bool list_choices);
    std::string text() const;

    LineEditorHost& host_;
    unsigned char end_of_file_key_;
    Cells cells_;
    std::size_t cursor_ = 0;
};

}  // namespace mirdan::terminal
