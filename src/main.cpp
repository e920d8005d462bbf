// MIRDAN's entry point: --help and --version, or the command loop on the process's own
// terminal. Every way the program ends comes back here, so open files are closed by their
// owners and the terminal restored.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "files/directory.hpp"
#include "system/start_up.hpp"
#include "terminal/screen.hpp"
#include "terminal/terminal_console.hpp"

namespace {

constexpr const char* kUsage =
    "mirdan, the MIRDAN text management facility: it finds in your text files the sentences\n"
    "that mention the words you study, lets you include or skip each one, and keeps the\n"
    "sentences with references to where they were found.\n"
    "\n"
    "usage: mirdan [--help | --version]\n"
    "\n"
    "It works in the current directory: the text files, their sentence indexes (NAME.HSH),\n"
    "LOOK.AT and the save and note files are all there. Keys at the main menu act at once:\n"
    "\n"
    "  w add a word         f add a text file     g word search        c cross search\n"
    "  m manual review      a automatic review    * use the results    n name save files\n"
    "  r archive LOOK.AT    s start over          L review the notes   @ associations\n"
    "  h rebuild an index   b empty LOOK.AT       $ text files, shell  q quit\n"
    "\n"
    "The manual: man mirdan (doc/mirdan.1 in the sources).\n";

#ifndef MIRDAN_BUILD_VERSION
#define MIRDAN_BUILD_VERSION "unknown"
#endif

}  // namespace

int main(int argc, char** argv) {
    mirdan::system::open_missing_standard_descriptors();
    std::string ignored;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::fputs("mirdan 2.00E\nbuild " MIRDAN_BUILD_VERSION "\n", stdout);
            return 0;
        }
        ignored += ignored.empty() ? "" : " ";
        ignored += arg;
    }
    if (!ignored.empty())
        std::fprintf(stderr, "mirdan: arguments ignored: %s (see mirdan --help)\n", ignored.c_str());

    mirdan::system::FolderLock folder;
    mirdan::terminal::TerminalConsole console(mirdan::files::directory_names);
    if (!folder.taken()) {
        console.write("another MIRDAN is working in this folder\n");
        return static_cast<int>(mirdan::base::ExitStatus::folder_in_use);
    }
    try {
        return mirdan::command_loop::run_command_loop(console);
    } catch (const mirdan::base::EndOfInput&) {
        try {
            console.write(mirdan::terminal::screen::white);
        } catch (const mirdan::base::ProgramExit& e) {
            return e.status();
        }
        return 0;
    } catch (const mirdan::base::ProgramExit& e) {
        return e.status();
    }
}
