// What every command sees of the terminal: write, read a key, read a token, read a line, pause.
// The real console speaks to a tty or a pipe; tests use a scripted one that replays bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/shown_text.hpp"

namespace mirdan::terminal {

// What a line prompt asks for: a terminal keeps a history of earlier answers per kind and
// completes file names at file prompts. Piped input reads every kind alike.
enum class AnswerKind { other, word, file_name };

// The byte a key read gives for a key that is more than one byte on a terminal (an arrow, a
// function key, ESC alone, a UTF-8 character): it is no command anywhere, and is not echoed.
constexpr unsigned char kNotACommandKey = 0x1B;

// Thrown by a line read on a terminal when the user leaves the prompt with Esc: the command
// that asked ends as if it had not been chosen, and the menu it was chosen from is drawn again.
// Piped input never throws it (ESC is a byte like any other there).
struct PromptLeft {};

// How a terminal shows a text's bytes: what its characters are and how many columns it has.
struct TextScreen {
    base::Charset charset = base::Charset::utf8;
    int columns = 80;
};

class Console {
public:
    virtual ~Console() = default;
    virtual void write(std::string_view bytes) = 0;
    // The check that write() makes before it buffers its bytes (where a terminal console turns
    // a pending signal into the program's end), for pieces that are then written together.
    virtual void check_before_write() {}
    // Bytes joined from pieces that would each have been written alone, each piece's check
    // made in its place (check_before_write()): buffered as write() buffers them.
    virtual void write_checked(std::string_view bytes) { write(bytes); }
    // How many bytes a write may buffer before the buffered output goes out with it (0: the
    // next write's does): pieces joined below that go out as they would one by one.
    virtual std::size_t room_before_output() const { return 0; }
    // One byte, read without Enter and echoed by the program; end of input throws EndOfInput.
    virtual unsigned char read_key() = 0;
    // The same, at a menu that redraw draws again whole: a terminal console calls it when the
    // program was suspended during the read and continued (elsewhere it writes the prompt
    // line again itself).
    virtual unsigned char read_key(const std::function<void()>& redraw) {
        (void)redraw;
        return read_key();
    }
    // Skips white space (empty lines too), keeps the first run of non-blanks (at most max of
    // them) and throws away the rest of that line with its line feed.
    virtual std::string read_token(std::size_t max, AnswerKind kind = AnswerKind::other) = 0;
    // Up to max characters of one line, without its line feed; a longer line leaves its rest
    // unread for the next read of any kind.
    virtual std::string read_line(std::size_t max, AnswerKind kind = AnswerKind::other) = 0;
    virtual void pause() = 0;
    // Puts bytes back before what the next token or line read gets (the rest of a line that a
    // name prompt cut after reading it).
    virtual void hold_for_next_read(std::string_view rest) { (void)rest; }
    // Throws away what was typed on a terminal and not yet read, after an error message and
    // its pauses, so that keys meant for a prompt never run as commands. Piped input keeps
    // every byte.
    virtual void discard_type_ahead() {}
    // Pushes buffered output to the screen (before a child program takes the terminal).
    virtual void flush() = 0;
    // Whether a key is there already (typed or piped ahead), so that a key read would not wait.
    virtual bool key_waiting() const { return false; }
    // Whether the screen shows, in bold, the words of a hit's sentence that made the hit: a
    // terminal does; a pipe, a file and a dumb terminal get the plain bytes.
    virtual bool marks_words() const { return false; }
    // Where the output is a terminal, how it shows a text's bytes (escaped, in its columns);
    // null for a pipe or a file, which get every byte as it is.
    virtual const TextScreen* text_screen() { return nullptr; }
    // Lends the terminal to a child program, which writes to the same screen: the output so far
    // is flushed and the terminal given back as the user had it, until take_terminal_back().
    virtual void hand_over_terminal() { flush(); }
    virtual void take_terminal_back() {}
};

// Whether the folder holds a file of a name: a name typed longer than a prompt's cut is then
// kept whole, never refused for its length alone.
using NameHeld = std::function<bool(std::string_view)>;

// The name of a prompt that reads a token: its first cut bytes (never half a character), or the
// whole name, up to longest bytes, when the folder holds it.
std::string read_name_token(Console& console, std::size_t cut, std::size_t longest, const NameHeld& held);
// The line of a prompt that reads a line for a name: as read_line(cut) gives it (the rest of a
// longer line held for the next read), or the whole line, up to longest bytes, when its first
// word is longer than cut and the folder holds it.
std::string read_name_line(Console& console, std::size_t cut, std::size_t longest, const NameHeld& held);

// The terminal lent to a child program for the guard's life.
class TerminalHandover {
public:
    explicit TerminalHandover(Console& console) : console_(console) {
        console_.hand_over_terminal();
    }
    ~TerminalHandover() { console_.take_terminal_back(); }
    TerminalHandover(const TerminalHandover&) = delete;
    TerminalHandover& operator=(const TerminalHandover&) = delete;

private:
    Console& console_;
};

// How a read wants its bytes: one key without line editing, or a line with the terminal's
// own editing and echo.
enum class InputMode { key, line };

// The key, token and line rules over a plain byte source, shared by the terminal console and
// the scripted console of the tests. All reads draw on one input buffer, so whatever one read
// leaves is what the next one gets, with one exception: the rest of a line too long for a
// line read is held for the next token or line read, and key reads pass it by (a name typed
// too long must never run as command keys).
class ByteConsole : public Console {
public:
    void write(std::string_view bytes) override;
    void check_before_write() override { checkpoint(); }
    void write_checked(std::string_view bytes) override;
    std::size_t room_before_output() const override {
        return output_.size() < kOutputFlushAt ? kOutputFlushAt - output_.size() : 0;
    }
    unsigned char read_key() override;
    unsigned char read_key(const std::function<void()>& redraw) override;
    std::string read_token(std::size_t max, AnswerKind kind = AnswerKind::other) override;
    std::string read_line(std::size_t max, AnswerKind kind = AnswerKind::other) override;
    void pause() override;
    void flush() override;
    void hold_for_next_read(std::string_view rest) override;
    bool key_waiting() const override { return input_pos_ < input_len_; }

protected:
    // Fills buf with at least one byte; returns 0 at the end of input.
    virtual std::size_t fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) = 0;
    virtual void write_output(std::string_view bytes) = 0;
    // Where a full buffer of output goes, in the middle of the writes: written now, or taken
    // (an empty buffer swapped in) by a console that writes it on a thread of its own.
    virtual void write_full(std::string& buffer) {
        write_output(buffer);
        buffer.clear();
    }
    virtual void pause_device() = 0;
    // Called before output is buffered and before each read; the terminal console turns a
    // pending signal into the program's end here.
    virtual void checkpoint() {}
    virtual void echo_key(unsigned char key);
    // What the read in progress is: the kind of answer a line read asks for, and the redraw
    // of a key read at a menu (null elsewhere).
    AnswerKind answer_kind() const { return answer_kind_; }
    const std::function<void()>* menu_redraw() const { return menu_redraw_; }

private:
    int next_byte(InputMode mode);   // -1 at end of input
    int peek_byte(InputMode mode);
    int peek_input(InputMode mode);   // what the source gives, past anything held
    void hold_rest_of_line();

    static constexpr std::size_t kInputCapacity = 4096;
    static constexpr std::size_t kOutputFlushAt = 256 * 1024;
    static constexpr std::size_t kHeldLineCapacity = 4096;   // beyond it a held rest is cut
    unsigned char input_[kInputCapacity];
    std::size_t input_pos_ = 0;
    std::size_t input_len_ = 0;
    bool input_ended_ = false;
    std::string held_line_;   // the rest of an over-long line, up to and with its line feed
    std::size_t held_pos_ = 0;
    std::string output_;
    AnswerKind answer_kind_ = AnswerKind::other;
    const std::function<void()>* menu_redraw_ = nullptr;
};

}  // namespace mirdan::terminal
