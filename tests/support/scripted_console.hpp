// A console for in-process tests: replays scripted input bytes, records every output byte and
// counts pauses. The input ends where the script ends, as a closed stdin does.
#pragma once

#include <string>

#include "terminal/console.hpp"

namespace mirdan::testing {

class ScriptedConsole : public terminal::ByteConsole {
public:
    explicit ScriptedConsole(std::string input = {}) : input_(std::move(input)) {}

    void feed(std::string_view more) { input_.append(more); }
    // Everything written so far (flushed), byte for byte.
    const std::string& output() {
        flush();
        return recorded_;
    }
    // Output since the last call to take_output(), which clears it.
    std::string take_output() {
        flush();
        std::string out = std::move(recorded_);
        recorded_.clear();
        return out;
    }
    int pauses() const { return pauses_; }
    // As a terminal would: the words that made a hit in bold.
    void set_marks_words(bool marks) { marks_words_ = marks; }
    bool marks_words() const override { return marks_words_; }
    std::size_t unread() const { return input_.size() - input_pos_; }

protected:
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, terminal::InputMode mode) override;
    void write_output(std::string_view bytes) override { recorded_.append(bytes); }
    void pause_device() override { ++pauses_; }

private:
    std::string input_;
    std::size_t input_pos_ = 0;
    std::string recorded_;
    int pauses_ = 0;
    bool marks_words_ = false;
};

}  // namespace mirdan::testing
