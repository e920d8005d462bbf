// The results index: every collected signature the association map lets through, sorted by
// first letter, sum nibble and length nibble, once each, then the end marker.
#pragma once

#include <string_view>

#include "index/signature_map.hpp"

namespace mirdan::index {

enum class ResultsIndexOutcome {
    written,
    uncreatable,    // nothing was written
    write_failed,   // cut short (a full disk): removed, so no partial list of words is ever used
};

ResultsIndexOutcome write_results_index(const SignatureMap& signatures,
                                        const SignatureMap& associations, std::string_view name);

}  // namespace mirdan::index
