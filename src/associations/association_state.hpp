// The association map and its label: which collected signatures a results index may carry on,
// and what the main menu shows of it. Owned by the command loop, changed only by the @ command.
#pragma once

#include <string_view>

#include "base/fixed_text.hpp"
#include "index/signature_map.hpp"

namespace mirdan::associations {

inline constexpr std::string_view kAnyLabel = "**ANY**";

struct AssociationState {
    index::SignatureMap map = [] {   // every signature allowed at start
        index::SignatureMap all;
        index::fill_map_words(all.data(), all.size(), 0xFFFF);
        return all;
    }();
    base::FixedText<300> label{kAnyLabel};
};

}  // namespace mirdan::associations
