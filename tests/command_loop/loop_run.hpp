// The command loop run to its end on scripted keys: what it wrote and the status it ended with,
// a fatal file error's included.
#pragma once

#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "command_loop/run_state.hpp"
#include "support/scripted_console.hpp"

namespace mirdan::command_loop {

struct LoopRun {
    std::string output;
    int status = 0;
};

inline LoopRun run(const std::string& keys) {
    RunState state;
    testing::ScriptedConsole console(keys);
    LoopRun result;
    try {
        result.status = run_command_loop(console, state);
    } catch (const base::ProgramExit& e) {
        result.status = e.status();
    }
    result.output = console.output();
    return result;
}

}  // namespace mirdan::command_loop
