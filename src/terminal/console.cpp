// The shared input rules of the console; nothing here knows whether the other end is a tty.
#include "terminal/console.hpp"

#include "base/program_exit.hpp"
#include "base/shown_text.hpp"
#include "base/white_space.hpp"

namespace mirdan::terminal {

using base::EndOfInput;
using base::is_white_space;

void ByteConsole::write(std::string_view bytes) {
    checkpoint();
    ByteConsole::write_checked(bytes);
}

void ByteConsole::write_checked(std::string_view bytes) {
    output_.append(bytes);
    if (output_.size() >= kOutputFlushAt) write_full(output_);
}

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

int ByteConsole::peek_byte(InputMode mode) {
    if (mode == InputMode::line && held_pos_ < held_line_.size())
        return static_cast<unsigned char>(held_line_[held_pos_]);
    return peek_input(mode);
}

int ByteConsole::peek_input(InputMode mode) {
    if (input_pos_ == input_len_) {
        if (input_ended_) return -1;
        flush();
        checkpoint();
        // Emptied first: a fill that throws (Esc leaving a prompt) leaves no old bytes behind.
        input_pos_ = 0;
        input_len_ = 0;
        input_len_ = fill_input(input_, kInputCapacity, mode);
        if (input_len_ == 0) {
            input_ended_ = true;
            return -1;
        }
    }
    return input_[input_pos_];
}

int ByteConsole::next_byte(InputMode mode) {
    if (mode == InputMode::line && held_pos_ < held_line_.size()) {
        int c = static_cast<unsigned char>(held_line_[held_pos_++]);
        if (held_pos_ == held_line_.size()) {
            held_line_.clear();
            held_pos_ = 0;
        }
        return c;
    }
    int c = peek_input(mode);
    if (c >= 0) ++input_pos_;
    return c;
}

void ByteConsole::hold_rest_of_line() {
    if (held_pos_ < held_line_.size()) return;   // the line came from what was held: it still is
    for (int c = peek_input(InputMode::line); c >= 0; c = peek_input(InputMode::line)) {
        ++input_pos_;
        if (held_line_.size() < kHeldLineCapacity - 1 || c == '\n') held_line_.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
}

namespace {

// Sets a member for the length of one read.
template <typename T>
class ForThisRead {
public:
    ForThisRead(T& member, T value) : member_(member), old_(member) { member_ = value; }
    ~ForThisRead() { member_ = old_; }
    ForThisRead(const ForThisRead&) = delete;
    ForThisRead& operator=(const ForThisRead&) = delete;

private:
    T& member_;
    T old_;
};

}  // namespace

void ByteConsole::hold_for_next_read(std::string_view rest) {
    held_line_.insert(held_pos_, rest);
}

std::string read_name_token(Console& console, std::size_t cut, std::size_t longest, const NameHeld& held) {
    std::string name = console.read_token(longest, AnswerKind::file_name);
    if (name.size() > cut && !(held && held(name))) name.resize(base::character_cut(name, cut));
    return name;
}

std::string read_name_line(Console& console, std::size_t cut, std::size_t longest, const NameHeld& held) {
    std::string line = console.read_line(longest, AnswerKind::file_name);
    if (line.size() <= cut) return line;
    const std::string_view word = base::first_word(line);
    if (word.size() > cut && held && held(word)) return line;
    // A line shorter than longest gave up its line feed: the rest goes back with one.
    const std::size_t kept = base::character_cut(line, cut);
    std::string rest = line.substr(kept);
    if (line.size() < longest) rest += '\n';
    console.hold_for_next_read(rest);
    line.resize(kept);
    return line;
}

void ByteConsole::echo_key(unsigned char key) {
    char echo = static_cast<char>(key);
    write(std::string_view(&echo, 1));
}

unsigned char ByteConsole::read_key() {
    flush();
    int c = next_byte(InputMode::key);
    if (c < 0) throw EndOfInput();
    echo_key(static_cast<unsigned char>(c));
    return static_cast<unsigned char>(c);
}

unsigned char ByteConsole::read_key(const std::function<void()>& redraw) {
    ForThisRead<const std::function<void()>*> during(menu_redraw_, &redraw);
    return read_key();
}

std::string ByteConsole::read_token(std::size_t max, AnswerKind kind) {
    ForThisRead<AnswerKind> during(answer_kind_, kind);
    flush();
    int c;
    do {
        c = next_byte(InputMode::line);
        if (c < 0) throw EndOfInput();
    } while (is_white_space(c));
    // Three bytes more than max are kept to see whether the cut falls inside a character: a
    // name or word is cut before it, never in it.
    std::string token;
    while (c >= 0 && !is_white_space(c)) {
        if (token.size() < max + 3) token.push_back(static_cast<char>(c));
        c = next_byte(InputMode::line);
    }
    while (c >= 0 && c != '\n') c = next_byte(InputMode::line);
    token.resize(base::character_cut(token, max));
    return token;
}

std::string ByteConsole::read_line(std::size_t max, AnswerKind kind) {
    ForThisRead<AnswerKind> during(answer_kind_, kind);
    flush();
    std::string line;
    bool cut = false;
    int c = next_byte(InputMode::line);
    if (c < 0) throw EndOfInput();
    while (c >= 0 && c != '\n') {
        line.push_back(static_cast<char>(c));
        if (line.size() == max) {
            // The rest of an over-long line waits for the next token or line read; a line that
            // fits exactly still gives up its line feed here.
            const int next = peek_byte(InputMode::line);
            if (next == '\n') {
                next_byte(InputMode::line);
                break;
            }
            // A character cut in two by the limit goes whole to the next read.
            const std::size_t tail = next >= 0 && (next & 0xC0) == 0x80 ? base::cut_character_tail(line) : 0;
            const std::string moved = line.substr(line.size() - tail);
            line.resize(line.size() - tail);
            hold_rest_of_line();
            held_line_.insert(held_pos_, moved);
            cut = true;
            break;
        }
        c = next_byte(InputMode::line);
    }
    if (!cut && !line.empty() && line.back() == '\r' && line.size() < max) line.pop_back();
    return line;
}

}  // namespace mirdan::terminal
