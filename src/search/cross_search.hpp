// The C command: the signatures of a cross index looked up in every listed file.
#pragma once

#include "command_loop/run_state.hpp"
#include "platform/console.hpp"

namespace mirdan::search {

void cross_search(Console& console, RunState& state);

}  // namespace mirdan::search
