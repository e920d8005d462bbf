// The @ command: the associations menu and loading associations files into the association map.
#pragma once

#include "command_loop/run_state.hpp"
#include "platform/console.hpp"

namespace mirdan::associations {

void associations_command(Console& console, RunState& state);

}  // namespace mirdan::associations
