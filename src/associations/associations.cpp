// Not built yet: acts as a key that is not a command.
#include "associations/associations.hpp"
#include "platform/console.hpp"

namespace mirdan {
namespace {
[[maybe_unused]] void not_built(Console& console) {
    console.write("..not a command..\r");
    console.pause();
}
}  // namespace
namespace associations { void associations_command(Console& console, RunState&) { not_built(console); } }
}  // namespace mirdan
