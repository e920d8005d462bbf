// Not built yet: acts as a key that is not a command.
#include "os_services/text_file_menu.hpp"
#include "platform/console.hpp"

namespace mirdan {
namespace {
[[maybe_unused]] void not_built(Console& console) {
    console.write("..not a command..\r");
    console.pause();
}
}  // namespace
namespace os_services { void text_file_menu(Console& console) { not_built(console); } }
}  // namespace mirdan
