// Everything the program keeps for the length of a run, owned by the command loop and lent by
// reference to the commands: the search state, the associations and the save file's name.
// Nothing of it is saved to disk.
#pragma once

#include <string_view>

#include "associations/association_state.hpp"
#include "base/fixed_text.hpp"
#include "search/search_state.hpp"

namespace mirdan::command_loop {

inline constexpr std::string_view kDefaultSaveFileName = "$AVE-1T.TMP";

struct RunState {
    search::SearchState search;
    associations::AssociationState associations;
    base::FileName save_file{kDefaultSaveFileName};
};

}  // namespace mirdan::command_loop
