// The two command lines of the text-file menu, "EDLIN name" and "DIR/w", and how they run:
// as child programs started without a shell, so that no typed name can change what runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.hpp"
#include "terminal/console.hpp"

namespace mirdan::os_services {

struct CommandLine {
    base::FixedText<100> text;       // as shown to the user: "EDLIN name" or "DIR/w"
    std::vector<std::string> argv;   // what runs in its place
};

// "EDLIN " and the name; runs the user's editor (VISUAL, else EDITOR, else ed) with the name
// as its one and only argument. The editor variable may hold blank-separated options.
CommandLine edit_command(std::string_view file_name);

// "DIR/w"; runs ls -C, a listing of the current directory in columns.
CommandLine directory_command();

// Flushes the console, runs the command and waits for it to end; its exit status is not
// looked at. A program that cannot be started is reported in one line.
void run_command_line(terminal::Console& console, const CommandLine& command);

}  // namespace mirdan::os_services
