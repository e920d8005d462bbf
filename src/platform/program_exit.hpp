// The ways the program ends from deep inside a command: they unwind to main, so that every
// open file is flushed and closed by its owner and the terminal is restored on the way out.
#pragma once

#include <exception>

namespace mirdan {

// A fatal error or a signal: main ends the program with this status (a negative status
// reaches the shell as 256 plus it, so -2 arrives as 254).
class ProgramExit : public std::exception {
public:
    explicit ProgramExit(int status) : status_(status) {}
    int status() const { return status_; }
    const char* what() const noexcept override { return "program exit"; }

private:
    int status_;
};

// Standard input ended at a read: the program ends as quit does.
class EndOfInput : public std::exception {
public:
    const char* what() const noexcept override { return "end of input"; }
};

}  // namespace mirdan
