// The text-file menu as the screen shows it, for the tests of the menu and of its editor.
#pragma once

namespace mirdan::os_services {

inline constexpr const char* kMenu =
    "\n"
    "  1-CREATE a new text file\n"
    "  2-EDIT an existing text file\n"
    "  3-DELETE a text file\n"
    "  4-DIRECTORY display\n"
    "  R-RETURN to MIRDAN\n";

}  // namespace mirdan::os_services
