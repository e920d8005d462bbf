// The @ command: the associations menu, which accumulates, replaces or allows all associations
// and returns to the command loop.
#include "associations/associations.hpp"

#include "associations/association_loader.hpp"
#include "index/signature_map.hpp"
#include "terminal/screen.hpp"

namespace mirdan::associations {

using terminal::Console;
using terminal::PromptLeft;

namespace screen = terminal::screen;

namespace {

constexpr std::string_view kMenu =
    "  +-ACCUMULATE associative elements from file\n"
    "  =-REPLACE associative elements from file\n"
    "  a-ALLOW any and all associations\n"
    "  r-RETURN to MIRDAN\n";

}  // namespace

namespace {

// A load after + or =; false when the menu is to be left. Esc at the file name leaves the map
// and the label as they were before the key (= has emptied both by then) and shows the menu.
bool load_or_leave(Console& console, AssociationState& state, const AssociationState& before) {
    try {
        return load_associations_file(console, state);
    } catch (const PromptLeft&) {
        state = before;
        return true;
    }
}

}  // namespace

void associations_command(Console& console, AssociationState& state) {
    for (;;) {
        console.write(screen::clear);
        console.write(kMenu);
        const unsigned char key = console.read_key();
        const AssociationState before = key == '+' || key == '=' ? state : AssociationState{};
        switch (key) {
        case '+':
            if (!load_or_leave(console, state, before)) return;
            break;
        case '=':
            index::fill_map_words(state.map.data(), state.map.size(), 0);
            state.label.clear();
            if (!load_or_leave(console, state, before)) return;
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
