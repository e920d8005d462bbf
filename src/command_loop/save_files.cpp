// Not built yet: acts as a key that is not a command.
#include "command_loop/save_files.hpp"
#include "platform/console.hpp"

namespace mirdan {
namespace {
[[maybe_unused]] void not_built(Console& console) {
    console.write("..not a command..\r");
    console.pause();
}
}  // namespace
void name_save_files(Console& console, RunState&) { not_built(console); }
bool archive_result(Console& console, RunState&) { not_built(console); return false; }
}  // namespace mirdan
