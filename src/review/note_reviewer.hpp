// The note reviewer (TAVROKE): references shown again with their sentence, the text around
// them and the word group count.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/file.hpp"
#include "terminal/console.hpp"

namespace mirdan::review {

// Main-menu L: every reference record of the note file in turn. A note file that cannot be
// opened ends the program with status 5.
void review_note_file(terminal::Console& console, std::string_view note_name);

// Hit-prompt L: the one hit on the screen, in the search's open text; the text stays open
// (its position moves). The caller's sentence buffer is never touched.
void review_one_hit(terminal::Console& console, files::File& text, std::string_view name,
                    std::int32_t position);

}  // namespace mirdan::review
