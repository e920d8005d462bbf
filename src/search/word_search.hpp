// The G command: every listed word in every listed file, through their sentence indexes.
#pragma once

#include "command_loop/run_state.hpp"
#include "platform/console.hpp"

namespace mirdan::search {

void word_search(Console& console, RunState& state);

}  // namespace mirdan::search
