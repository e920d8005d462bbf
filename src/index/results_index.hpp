// The results index: every collected signature the association map lets through, sorted by
// first letter, sum nibble and length nibble, once each, then the end marker.
#pragma once

#include <string_view>

#include "index/signature_map.hpp"
#include "platform/console.hpp"

namespace mirdan::index {

// A file that cannot be created is named in "unable to open %s\n"; one that cannot be written
// in full is removed and named in "unable to write %s\n", with one pause.
void write_results_index(Console& console, const SignatureMap& signatures,
                         const SignatureMap& associations, std::string_view name);

}  // namespace mirdan::index
