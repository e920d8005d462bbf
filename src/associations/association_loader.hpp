// Loading an associations file into the association map: the file's sentence index (built
// beside it on first use, used unchanged afterwards) gives one bit per word that is no stop word.
#pragma once

#include "associations/association_state.hpp"
#include "files/file.hpp"
#include "index/signature_map.hpp"
#include "terminal/console.hpp"

namespace mirdan::associations {

// ORs the bit of every signature pair of index (open for binary reading at its start) into
// map, skips sentence markers and closes index at the end marker or the end of the file.
void read_index_into_map(files::File& index, index::SignatureMap& map);

// Asks for a file name and loads that file's words; on success adds "+" and the name to the
// associations label. False when the associations menu should end: an empty name or a file
// that could not be loaded (reported, with three pauses).
bool load_associations_file(terminal::Console& console, AssociationState& state);

}  // namespace mirdan::associations
