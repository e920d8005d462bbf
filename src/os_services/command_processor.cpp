// Running the text-file menu's command lines as child programs: the editor in place of EDLIN
// and ls -C in place of DIR/w. Nothing is read back from them.
#include "os_services/command_processor.hpp"

#include "base/format.hpp"
#include "base/white_space.hpp"
#include "system/process.hpp"
#include "terminal/print.hpp"
#include <algorithm>
#include "base/format.hpp"
#include "base/white_space.hpp"
#include "system/process.hpp"
#include "terminal/print.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::os_services {

using base::is_white_space;
using system::environment_value;
using system::run_program;
using terminal::Console;
using terminal::TerminalHandover;
using terminal::print;

namespace {

// A program and its options, split at blanks; no quoting is understood.
std::vector<std::string> split_at_blanks(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_white_space(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !is_white_space(text[i])) ++i;
        if (i > start) words.emplace_back(text, start, i - start);
    }
    return words;
}

// The editors to try, in order, each once: a program named twice (EDITOR=ed, say) would only
// fail twice.
std::vector<std::vector<std::string>> editors() {
    std::vector<std::vector<std::string>> editors;
    auto add = [&](std::vector<std::string> words) {
        if (words.empty()) return;
        for (const auto& tried : editors)
            if (tried.front() == words.front()) return;
        editors.push_back(std::move(words));
    };
    add(split_at_blanks(environment_value("VISUAL")));
    add(split_at_blanks(environment_value("EDITOR")));
    add({"editor"});
    add({"ed"});
    return editors;
}

// "a", "a or b", "a, b or c".
std::string names_of(const std::vector<std::vector<std::string>>& programs) {
    std::string names;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (i > 0) names += i + 1 == programs.size() ? " or " : ", ";
        names += programs[i].front();
    }
    return names;
}

}  // namespace

CommandLine edit_command(std::string_view file_name) {
    CommandLine command;
    command.text.assign("EDLIN ");
    command.text.append(file_name);
    // A name beginning with "-" or "+" would be an option or a command to most editors; as
    // "./name" it is the same file and only a file.
    std::string argument(file_name);
    if (!argument.empty() && (argument[0] == '-' || argument[0] == '+')) argument.insert(0, "./");
    command.programs = editors();
    for (auto& program : command.programs) program.push_back(argument);
    return command;
}

CommandLine directory_command() {
    CommandLine command;
    command.text.assign("DIR/w");
    command.programs = {{"ls", "-C"}};
    return command;
}

void run_command_line(Console& console, const CommandLine& command) {
    bool started = false;
    {
        TerminalHandover handover(console);   // the child writes to the same terminal
        started = std::any_of(command.programs.begin(), command.programs.end(),
                              [](const std::vector<std::string>& program) { return run_program(program) >= 0; });
    }
    if (!started) {
        print(console, "unable to start %s\n", terminal::shown_on(console, names_of(command.programs)).c_str());
        console.pause();
    }
}

}  // namespace mirdan::os_services
