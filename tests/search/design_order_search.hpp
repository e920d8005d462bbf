// The word search and the cross search as they ran before the one-walk replay: one scan call
// of the index per value, each pass from the start of its index. The tests hold the program's
// searches to these byte for byte.
#pragma once

#include "index/signature_map.hpp"
#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::search::design_order {

void word_search(terminal::Console& console, SearchState& state, const index::SignatureMap& associations);
void cross_search(terminal::Console& console, SearchState& state, const index::SignatureMap& associations);

}  // namespace mirdan::search::design_order
