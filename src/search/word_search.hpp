// The G command: every listed word in every listed file, through their sentence indexes.
#pragma once

#include "index/signature_map.hpp"
#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

// The association map filters the results index written at the end.
void word_search(terminal::Console& console, SearchState& state,
                 const index::SignatureMap& associations);

}  // namespace mirdan::search
