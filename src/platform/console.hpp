// What every command sees of the terminal: write, read a key, read a token, read a line, pause.
// The real console speaks to a tty or a pipe; tests use a scripted one that replays bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirdan {

class Console {
public:
    virtual ~Console() = default;
    virtual void write(std::string_view bytes) = 0;
    // One byte, read without Enter and echoed by the program; end of input throws EndOfInput.
    virtual unsigned char read_key() = 0;
    // Skips white space (empty lines too), keeps the first run of non-blanks (at most max of
    // them) and throws away the rest of that line with its line feed.
    virtual std::string read_token(std::size_t max) = 0;
    // Up to max characters of one line, without its line feed; a longer line leaves its rest
    // unread for the next read of any kind.
    virtual std::string read_line(std::size_t max) = 0;
    virtual void pause() = 0;
    // Pushes buffered output to the screen (before a child program takes the terminal).
    virtual void flush() = 0;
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
    unsigned char read_key() override;
    std::string read_token(std::size_t max) override;
    std::string read_line(std::size_t max) override;
    void pause() override;
    void flush() override;

protected:
    // Fills buf with at least one byte; returns 0 at the end of input.
    virtual std::size_t fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) = 0;
    virtual void write_output(std::string_view bytes) = 0;
    virtual void pause_device() = 0;
    // Called before output is buffered and before each read; the terminal console turns a
    // pending signal into the program's end here.
    virtual void checkpoint() {}

private:
    int next_byte(InputMode mode);   // -1 at end of input
    int peek_byte(InputMode mode);
    int peek_input(InputMode mode);   // what the source gives, past anything held
    void hold_rest_of_line();

    static constexpr std::size_t kInputCapacity = 4096;
    static constexpr std::size_t kOutputFlushAt = 64 * 1024;
    static constexpr std::size_t kHeldLineCapacity = 4096;   // beyond it a held rest is cut
    unsigned char input_[kInputCapacity];
    std::size_t input_pos_ = 0;
    std::size_t input_len_ = 0;
    bool input_ended_ = false;
    std::string held_line_;   // the rest of an over-long line, up to and with its line feed
    std::size_t held_pos_ = 0;
    std::string output_;
};

}  // namespace mirdan
