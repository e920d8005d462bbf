// MIRDAN's entry point: the command loop on the process's own terminal. Every way the program
// ends comes back here, so open files are closed by their owners and the terminal restored.
#include "command_loop/command_loop.hpp"
#include "platform/program_exit.hpp"
#include "platform/screen.hpp"
#include "platform/start_up.hpp"
#include "platform/terminal_console.hpp"

int main() {
    mirdan::open_missing_standard_descriptors();
    mirdan::FolderLock folder;
    mirdan::TerminalConsole console;
    if (!folder.taken()) {
        console.write("another MIRDAN is working in this folder\n");
        return static_cast<int>(mirdan::ExitStatus::folder_in_use);
    }
    try {
        return mirdan::run_command_loop(console);
    } catch (const mirdan::EndOfInput&) {
        try {
            console.write(mirdan::screen::white);
        } catch (const mirdan::ProgramExit& e) {
            return e.status();
        }
        return 0;
    } catch (const mirdan::ProgramExit& e) {
        return e.status();
    }
}
