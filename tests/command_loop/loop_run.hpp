// The command loop run to its end on scripted keys: what it wrote and the status it ended with,
// a fatal file error's included; and the text the folder tests search, with its sentences at 0,
// 12 (0xc) and 23 (0x17), cat in the first and the third.
#pragma once

#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "command_loop/run_state.hpp"
#include "support/scripted_console.hpp"

namespace mirdan::command_loop {

inline const std::string kText = "The cat sat. A dog ran.\r\nThe cat ate fish.";
// What an automatic search of cat in kText leaves in LOOK.AT.
inline const std::string kCatResult = "The cat sat.\r\n The cat ate fish.\r\n\r\n";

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
