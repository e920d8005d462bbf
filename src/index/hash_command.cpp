// Not built yet: acts as a key that is not a command.
#include "index/hash_command.hpp"
#include "platform/console.hpp"

namespace mirdan {
namespace {
[[maybe_unused]] void not_built(Console& console) {
    console.write("..not a command..\r");
    console.pause();
}
}  // namespace
namespace index { bool rehash_text_file(Console& console, std::string_view) { not_built(console); return true; }
void begin_extract(Console& console, std::string_view, std::string_view) { not_built(console); } }
}  // namespace mirdan
