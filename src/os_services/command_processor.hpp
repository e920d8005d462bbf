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
    base::FixedText<100> text;   // as shown to the user: "EDLIN name" or "DIR/w"
    // What runs in its place: the first of these programs (each with its arguments) that
    // can be started.
    std::vector<std::vector<std::string>> programs;
};

// "EDLIN " and the name; runs the user's editor with the name as its one and only file
// argument: VISUAL, else EDITOR, else `editor` (the system's choice, where it has one), else
// ed, each tried when the one before cannot be started. The editor variables may hold
// blank-separated options.
CommandLine edit_command(std::string_view file_name);

// "DIR/w"; runs ls -C, a listing of the current directory in columns.
CommandLine directory_command();

// Flushes the console, runs the command and waits for it to end; its exit status is not
// looked at. When none of its programs can be started, one line names all that were tried.
void run_command_line(terminal::Console& console, const CommandLine& command);

}  // namespace mirdan::os_services
