// The $ command: create, edit and delete text files and list the directory, through child programs.
#pragma once

#include "terminal/console.hpp"

namespace mirdan::os_services {

void text_file_menu(terminal::Console& console);

}  // namespace mirdan::os_services
