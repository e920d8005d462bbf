/*
 * Sends a command line to the function its first word names, and holds the two ways a command can
 * end early: a refusal on standard error with status 2, and the help text on standard output with
 * status 0.
 */
#include "command_line/command_line.hpp"

#include <cstring>

#include "command_line/commands.hpp"

namespace mirdan::command_line {

bool is_command(std::string_view word) { return word == "find" || word == "index" || word == "notes"; }

int run_command(const std::vector<std::string>& arguments, Streams& streams) {
    const std::string_view command = arguments.empty() ? "" : arguments[0];
    if (command == "find") return find_command(arguments, streams);
    if (command == "index") return index_command(arguments, streams);
    // Any other word lands here, an empty command line too, so is_command has to be asked first.
    return notes_command(arguments, streams);
}

int refuse_command_line(std::string_view command, std::string_view reason, Streams& streams) {
    Output err(streams.err);
    err.write("mirdan " + std::string(command) + ": " + std::string(reason) + "\nTry 'mirdan " +
              std::string(command) + " --help' for more information.\n");
    return static_cast<int>(Status::trouble);
}

int answer_help(std::string_view text, Streams& streams) {
    Output out(streams.out);
    out.write(text);
    if (out.flush()) return static_cast<int>(Status::found);
    Output err(streams.err);
    err.write("mirdan: write error: " + std::string(std::strerror(out.error())) + "\n");
    return static_cast<int>(Status::trouble);
}

}  // namespace mirdan::command_line
