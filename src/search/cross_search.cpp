// Not built yet: acts as a key that is not a command.
#include "search/cross_search.hpp"
#include "platform/console.hpp"

namespace mirdan {
namespace {
[[maybe_unused]] void not_built(Console& console) {
    console.write("..not a command..\r");
    console.pause();
}
}  // namespace
namespace search { void cross_search(Console& console, RunState&) { not_built(console); } }
}  // namespace mirdan
