// The ways the program ends from deep inside a command: they unwind to main, so that every
// open file is flushed and closed by its owner and the terminal is restored on the way out.
#pragma once

#include <exception>

namespace mirdan::base {

// The exit statuses, all in one place. A negative status reaches the shell as 256 plus it, so
// -2 arrives as 254; a signal n ends the program with 128 + n.
enum class ExitStatus : int {
    ok = 0,                        // quit, or the end of input
    listed_file_unopened = 1,      // the word search cannot open a listed text
    write_error = 1,               // --help or --version could not write its answer
    usage = 2,                     // an option or an argument the program does not take
    index_uncreatable = -2,        // a sentence index can be neither opened nor built
    no_results_index = -3,         // a cross search after * finds no results index
    cross_file_unopened = -4,      // the cross file cannot be opened
    note_file_unreviewable = 5,    // L cannot open the note file
    result_stream_unopened = 6,    // a search cannot open its result text file
    note_stream_unopened = 7,      // a search cannot open the note file
    result_file_uncreatable = 8,   // B cannot create a result file
    cross_listed_file_unopened = -8,   // the cross search cannot open a listed text
    folder_in_use = 9,             // another copy of the program works in this folder
    signal_base = 128,             // plus the number of the signal that ended the program
};

// A fatal error or a signal: main ends the program with this status.
class ProgramExit : public std::exception {
public:
    explicit ProgramExit(ExitStatus status) : status_(static_cast<int>(status)) {}
    static ProgramExit from_signal(int signal) {
        return ProgramExit(static_cast<int>(ExitStatus::signal_base) + signal);
    }
    int status() const { return status_; }
    const char* what() const noexcept override { return "program exit"; }

private:
    explicit ProgramExit(int status) : status_(status) {}
    int status_;
};

// Standard input ended at a read: the program ends as quit does.
class EndOfInput : public std::exception {
public:
    const char* what() const noexcept override { return "end of input"; }
};

}  // namespace mirdan::base
