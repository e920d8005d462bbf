// The word search and the cross search as they ran before the one-walk replay: one scan call
// of the index per value, each pass from the start of its index. The tests hold the program's
// searches to these byte for byte.
#pragma once

#include "command_loop/run_state.hpp"
#include "platform/console.hpp"

namespace mirdan::search::design_order {

void word_search(Console& console, RunState& state);
void cross_search(Console& console, RunState& state);

}  // namespace mirdan::search::design_order
