// Not built yet: acts as a key that is not a command.
#include "review/note_reviewer.hpp"
#include "platform/console.hpp"

namespace mirdan {
namespace {
[[maybe_unused]] void not_built(Console& console) {
    console.write("..not a command..\r");
    console.pause();
}
}  // namespace
namespace review { void review_note_file(Console& console, std::string_view) { not_built(console); }
void review_one_hit(Console&, File&, std::string_view, std::int32_t) {} }
}  // namespace mirdan
