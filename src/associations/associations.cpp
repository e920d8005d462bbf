// The @ command: the associations menu, which accumulates, replaces or allows all associations
// and returns to the command loop.
#include "associations/associations.hpp"

#include "associations/association_loader.hpp"
#include "index/signature_map.hpp"
#include "terminal/screen.hpp"

namespace mirdan::associations {

using terminal::Console;
namespace screen = terminal::screen;

namespace {

constexpr std::string_view kMenu =
    "  +-ACCUMULATE associative elements from file\n"
    "  =-REPLACE associative elements from file\n"
    "  a-ALLOW any and all associations\n"
    "  r-RETURN to MIRDAN\n";

}  // namespace

void associations_command(Console& console, AssociationState& state) {
    for (;;) {
        console.write(screen::clear);
        console.write(kMenu);
        switch (console.read_key()) {
        case '+':
            if (!load_associations_file(console, state)) return;
            break;
        case '=':
            index::fill_map_words(state.map.data(), state.map.size(), 0);
            state.label.clear();
            if (!load_associations_file(console, state)) return;
            break;
        case 'a': case 'A':
            index::fill_map_words(state.map.data(), state.map.size(), 0xFFFF);
            state.label.assign(kAnyLabel);
            break;
        case 'r': case 'R':
            return;
        default:
            break;
        }
    }
}

}  // namespace mirdan::associations
