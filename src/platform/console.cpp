// The shared input rules of the console; nothing here knows whether the other end is a tty.
#include "platform/console.hpp"

#include "platform/program_exit.hpp"
#include "platform/words.hpp"

namespace mirdan {

void ByteConsole::write(std::string_view bytes) {
    checkpoint();
    output_.append(bytes);
    if (output_.size() >= kOutputFlushAt) flush();
}

// The buffer is emptied only after write_output returns, so if that throws, the bytes stay queued
// for the next flush.
void ByteConsole::flush() {
    if (output_.empty()) return;
    write_output(output_);
    output_.clear();
}

void ByteConsole::pause() {
    flush();
    pause_device();
    checkpoint();
}

// Looks at the next byte without taking it. The mode counts only when the buffer is used up and
// refilled; bytes already there serve a read in either mode. The end of input is remembered, so
// the source is not asked again after it.
int ByteConsole::peek_byte(InputMode mode) {
    if (input_pos_ == input_len_) {
        if (input_ended_) return -1;
        flush();
        checkpoint();
        input_pos_ = 0;
        input_len_ = fill_input(input_, kInputCapacity, mode);
        if (input_len_ == 0) {
            input_ended_ = true;
            return -1;
        }
    }
    // The buffer is unsigned, so byte 0xFF comes back as 255 and never as the -1 of the end.
    return input_[input_pos_];
}

int ByteConsole::next_byte(InputMode mode) {
    int c = peek_byte(mode);
    if (c >= 0) ++input_pos_;
    return c;
}

unsigned char ByteConsole::read_key() {
    flush();
    int c = next_byte(InputMode::key);
    if (c < 0) throw EndOfInput();
    char echo = static_cast<char>(c);
    write(std::string_view(&echo, 1));
    return static_cast<unsigned char>(c);
}

std::string ByteConsole::read_token(std::size_t max) {
    flush();
    int c;
    do {
        c = next_byte(InputMode::line);
        if (c < 0) throw EndOfInput();
    } while (is_white_space(c));
    std::string token;
    // Input that ends inside a token still returns it; with max 2, "abc d" and a line feed give
    // "ab" and use up the line.
    while (c >= 0 && !is_white_space(c)) {
        if (token.size() < max) token.push_back(static_cast<char>(c));
        c = next_byte(InputMode::line);
    }
    while (c >= 0 && c != '\n') c = next_byte(InputMode::line);
    return token;
}

std::string ByteConsole::read_line(std::size_t max) {
    flush();
    std::string line;
    int c = next_byte(InputMode::line);
    if (c < 0) throw EndOfInput();
    while (c >= 0 && c != '\n') {
        line.push_back(static_cast<char>(c));
        if (line.size() == max) {
            // The rest of an over-long line waits for the next read; a line that fits exactly
            // still gives up its line feed here.
            if (peek_byte(InputMode::line) == '\n') ++input_pos_;
            break;
        }
        c = next_byte(InputMode::line);
    }
    // With max 4, "ab" and CR LF give "ab"; a line filled to max keeps its last byte, even a CR.
    if (!line.empty() && line.back() == '\r' && line.size() < max) line.pop_back();
    return line;
}

}  // namespace mirdan
