// MIRDAN's entry point: the command line, the folder lock, then the command loop on the
// process's own terminal. Every way the program ends comes back here, so open files are
// closed by their owners and the terminal restored.
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "command_loop/command_table.hpp"
#include "command_line/command_line.hpp"
#include "files/directory.hpp"
#include "system/process.hpp"
#include "system/signals.hpp"
#include "system/standard_streams.hpp"
#include "system/start_up.hpp"
#include "terminal/screen.hpp"
#include "terminal/terminal_console.hpp"

namespace {

constexpr const char* kTryHelp = "Try 'mirdan --help' for more information.\n";

constexpr const char* kUsageHead =
    "mirdan, the MIRDAN text management facility: it finds in your text files the sentences\n"
    "that mention the words you study, lets you include or skip each one, and keeps the\n"
    "sentences with references to where they were found.\n"
    "\n"
    "usage: mirdan [-h | --help | -V | --version]\n"
    "       mirdan find [OPTION]... WORD [PATH]...    (mirdan find --help)\n"
    "       mirdan index [OPTION]... [PATH]...        (mirdan index --help)\n"
    "       mirdan notes [OPTION]... [NOTEFILE]       (mirdan notes --help)\n"
    "\n"
    "It works in the current directory: the text files, their sentence indexes (NAME.HSH),\n"
    "LOOK.AT and the save and note files are all there. Keys at the main menu act at once:\n"
    "\n";
constexpr const char* kUsageTail =
    "\n"
    "The manual: man mirdan (doc/mirdan.1 in the sources).\n";

#ifndef MIRDAN_BUILD_VERSION
#define MIRDAN_BUILD_VERSION "unknown"
#endif

constexpr const char* kVersion = "mirdan 2.00E\nbuild " MIRDAN_BUILD_VERSION "\n";

// The answer to --help or --version; a write that fails (a full disk, a closed pipe) ends
// the program with status 1 and says so.
int write_answer(const char* answer) {
    if (std::fputs(answer, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "mirdan: write error: %s\n", std::strerror(errno));
    return static_cast<int>(mirdan::base::ExitStatus::write_error);
}

// The command line by the usual conventions (getopt_long, abbreviations of the long options
// included): -h and -V answer and end the program; any other option, and any operand, is
// refused on standard error with status 2 before anything is drawn. Nothing when the
// program is to run.
std::optional<int> answer_command_line(int argc, char** argv) {
    static const option kOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    // getopt names the program by argv[0]: its messages say "mirdan" however it was started.
    std::string name = "mirdan";
    std::vector<char*> args{name.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    const int count = static_cast<int>(args.size()) - 1;
    for (int c; (c = getopt_long(count, args.data(), "hV", kOptions, nullptr)) != -1;) {
        if (c == 'h') return write_answer((kUsageHead + mirdan::command_loop::usage_keys() + kUsageTail).c_str());
        if (c == 'V') return write_answer(kVersion);
        std::fputs(kTryHelp, stderr);   // getopt has said what it did not know
        return static_cast<int>(mirdan::base::ExitStatus::usage);
    }
    if (optind < count) {
        std::fprintf(stderr, "mirdan: unexpected argument '%s'\n%s", args[static_cast<std::size_t>(optind)],
                     kTryHelp);
        return static_cast<int>(mirdan::base::ExitStatus::usage);
    }
    return std::nullopt;
}

// A standard stream of the process, for the commands of the command line.
class StandardStream final : public mirdan::command_line::Stream {
public:
    explicit StandardStream(mirdan::system::StandardStream which)
        : which_(which), terminal_(mirdan::system::is_terminal(which)) {}
    int put(std::string_view bytes) override { return mirdan::system::write_all(which_, bytes); }
    bool is_terminal() const override { return terminal_; }

private:
    mirdan::system::StandardStream which_;
    bool terminal_;
};

// The threads that search beside the one that writes: MIRDAN_THREADS less one (1 searches on
// the writing thread alone), by default as many as the processors allow, at most three: more
// were slower on 15 cores, and each holds a text and its index in memory.
std::size_t command_line_workers(const std::string& threads) {
    if (!threads.empty()) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(threads.c_str(), &end, 10);
        if (end != threads.c_str() && *end == '\0' && n >= 1) return std::min<unsigned long>(n, 64) - 1;
    }
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, 3u);
}

// `mirdan find`, `mirdan index` and `mirdan notes`, beside the menu.
int run_command_line_command(int argc, char** argv) {
    using mirdan::system::environment_value;
    StandardStream out(mirdan::system::StandardStream::output);
    StandardStream err(mirdan::system::StandardStream::error);
    mirdan::command_line::Streams streams{out, err, {out.is_terminal(), environment_value("NO_COLOR"),
                                                     environment_value("TERM")}};
    streams.surroundings.workers = command_line_workers(environment_value("MIRDAN_THREADS"));
    // Ctrl-C ends a command at its next safe point, so that an index being built is removed;
    // a closed output pipe ends it quietly.
    mirdan::system::note_ending_signals();
    mirdan::system::ignore_broken_pipes();
    try {
        return mirdan::command_line::run_command(std::vector<std::string>(argv + 1, argv + argc), streams);
    } catch (const mirdan::base::ProgramExit& e) {
        return e.status();
    }
}

}  // namespace

int main(int argc, char** argv) {
    mirdan::system::open_missing_standard_descriptors();
    mirdan::system::keep_large_blocks_apart();
    if (argc >= 2 && mirdan::command_line::is_command(argv[1])) return run_command_line_command(argc, argv);
    if (std::optional<int> answered = answer_command_line(argc, argv)) return *answered;

    mirdan::system::FolderLock folder;
    switch (folder.state()) {
    case mirdan::system::FolderLock::State::held: break;
    case mirdan::system::FolderLock::State::held_elsewhere:
        std::fputs("mirdan: another MIRDAN is working in this folder\n", stderr);
        return static_cast<int>(mirdan::base::ExitStatus::folder_in_use);
    case mirdan::system::FolderLock::State::unlockable:
        std::fprintf(stderr, "mirdan: cannot lock this folder: it cannot be read, and its lock file %s "
                             "cannot be made or opened\n", mirdan::system::kFolderLockFileName);
        return static_cast<int>(mirdan::base::ExitStatus::folder_in_use);
    case mirdan::system::FolderLock::State::unsupported:
        std::fputs("mirdan: the file system of this folder has no locks: "
                   "another MIRDAN started here would not be stopped\n", stderr);
        break;
    }

    mirdan::terminal::TerminalConsole console(mirdan::files::directory_names);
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
