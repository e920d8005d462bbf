// Running the text-file menu's command lines as child programs: the editor in place of EDLIN
// and ls -C in place of DIR/w. Nothing is read back from them.
#include "os_services/command_processor.hpp"

#include "base/format.hpp"
#include "base/words.hpp"
#include "system/process.hpp"
#include "terminal/print.hpp"

namespace mirdan::os_services {

using base::is_white_space;
using system::environment_value;
using system::run_program;
using terminal::Console;
using terminal::TerminalHandover;
using terminal::print;

namespace {

// The editor's program and options, split at blanks; no quoting is understood.
std::vector<std::string> editor_words() {
    std::string editor = environment_value("VISUAL");
    if (editor.find_first_not_of(" \t") == std::string::npos) editor = environment_value("EDITOR");
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < editor.size()) {
        while (i < editor.size() && is_white_space(editor[i])) ++i;
        std::size_t start = i;
        while (i < editor.size() && !is_white_space(editor[i])) ++i;
        if (i > start) words.emplace_back(editor, start, i - start);
    }
    if (words.empty()) words.emplace_back("ed");
    return words;
}

}  // namespace

CommandLine edit_command(std::string_view file_name) {
    CommandLine command;
    command.text.assign("EDLIN ");
    command.text.append(file_name);
    command.argv = editor_words();
    // A name beginning with "-" or "+" would be an option or a command to most editors; as
    // "./name" it is the same file and only a file.
    std::string argument(file_name);
    if (!argument.empty() && (argument[0] == '-' || argument[0] == '+')) argument.insert(0, "./");
    command.argv.push_back(std::move(argument));
    return command;
}

CommandLine directory_command() {
    CommandLine command;
    command.text.assign("DIR/w");
    command.argv = {"ls", "-C"};
    return command;
}

void run_command_line(Console& console, const CommandLine& command) {
    int status;
    {
        TerminalHandover handover(console);   // the child writes to the same terminal
        status = run_program(command.argv);
    }
    if (status < 0) {
        print(console, "unable to start %s\n", command.argv.front().c_str());
        console.pause();
    }
}

}  // namespace mirdan::os_services
