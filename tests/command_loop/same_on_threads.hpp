// What the tests of the work done ahead on other cores share: a console that meddles with the
// folder at a chosen moment, as another program might, and a run of the command loop with what
// it shows and leaves, compared byte for byte with the same run on one thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "command_loop/run_state.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {

// A console that, at the first key read after the screen shows `after` (and then a prompt),
// does something to the folder first, as another program might while the search waits there;
// or, after meddle_at_output(), at the first output that shows `after`.
class MeddlingConsole final : public testing::ScriptedConsole {
public:
    MeddlingConsole(std::string keys, std::function<void()> meddle, std::string after)
        : ScriptedConsole(std::move(keys)), meddle_(std::move(meddle)), after_(std::move(after)) {}

    // Meddles at the first output that shows after, prompt or not: for a search that asks nothing.
    void meddle_at_output() { at_output_ = true; }

protected:
    void write_output(std::string_view bytes) override {
        ScriptedConsole::write_output(bytes);
        if (!at_output_ || !meddle_) return;
        // The bytes written and those before them that may begin the text looked for.
        tail_.append(bytes);
        const bool shown = tail_.find(after_) != std::string::npos;
        if (tail_.size() > after_.size()) tail_.erase(0, tail_.size() - after_.size());
        if (!shown) return;
        std::exchange(meddle_, nullptr)();
    }
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, terminal::InputMode mode) override {
        if (meddle_ && due()) std::exchange(meddle_, nullptr)();
        return ScriptedConsole::fill_input(buf, capacity, mode);
    }

private:
    bool due() {
        const std::string& out = output();
        const std::size_t at = out.find(after_);
        return at != std::string::npos && out.find("respond Y", at) != std::string::npos;
    }
    std::function<void()> meddle_;
    std::string after_;
    bool at_output_ = false;
    std::string tail_;
};

// What a run of the command loop showed, its status, and every file it left in its folder (a
// temporary, which has the writing process's number in its name, counted by its presence).
struct Outcome {
    std::string output;
    int status = 0;
    std::map<std::string, std::string> files;
};

// The command loop run on console, in the current folder, to its end.
inline Outcome outcome_of(MeddlingConsole& console) {
    RunState state;
    Outcome out;
    try {
        out.status = run_command_loop(console, state);
    } catch (const base::ProgramExit& e) {
        out.status = e.status();
    } catch (const base::EndOfInput&) {
        out.status = -1000;
    }
    out.output = console.output();
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        out.files[name.ends_with(".partial") ? "partial" : name] = testing::read_file(name);
    }
    return out;
}

// The run on one thread and the run on several show and leave the same, byte for byte.
inline void expect_same_outcomes(const Outcome& one, const Outcome& many) {
    EXPECT_BYTES(one.output, many.output);
    EXPECT_EQ(one.status, many.status);
    ASSERT_EQ(one.files.size(), many.files.size());
    for (const auto& [name, bytes] : one.files) {
        ASSERT_TRUE(many.files.count(name)) << name;
        EXPECT_BYTES(bytes, many.files.at(name)) << name;
    }
}

}  // namespace mirdan::command_loop
