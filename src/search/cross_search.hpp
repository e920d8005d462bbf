// The C command: the signatures of a cross index looked up in every listed file.
#pragma once

#include "index/signature_map.hpp"
#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

// The association map filters the results index written at the end.
void cross_search(terminal::Console& console, SearchState& state,
                  const index::SignatureMap& associations);

}  // namespace mirdan::search
