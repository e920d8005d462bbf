// The @ command: the associations menu, which accumulates, replaces or allows all associations
// and returns to the command loop.
#include "associations/associations.hpp"

#include "associations/association_loader.hpp"
#include "index/signature_map.hpp"

namespace mirdan::associations {

namespace {

constexpr const char* kMenu =
    "\x1b[2J"
    "  +-ACCUMULATE associative elements from file\n"
    "  =-REPLACE associative elements from file\n"
    "  a-ALLOW any and all associations\n"
    "  r-RETURN to MIRDAN\n";

}  // namespace

void associations_command(Console& console, RunState& state) {
    for (;;) {
        console.write(kMenu);
        switch (console.read_key()) {
        case '+':
            if (!load_associations_file(console, state)) return;
            break;
        case '=':
            index::fill_map_words(state.association_map.data(), state.association_map.size(), 0);
            state.associations_label.clear();
            if (!load_associations_file(console, state)) return;
            break;
        case 'a': case 'A':
            index::fill_map_words(state.association_map.data(), state.association_map.size(), 0xFFFF);
            state.associations_label.assign("**ANY**");
            break;
        case 'r': case 'R':
            return;
        default:
            break;
        }
    }
}

}  // namespace mirdan::associations
