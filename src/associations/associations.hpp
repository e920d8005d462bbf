// The @ command: the associations menu and loading associations files into the association map.
#pragma once

#include "associations/association_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::associations {

void associations_command(terminal::Console& console, AssociationState& state);

}  // namespace mirdan::associations
