// The console on the process's standard input and output: a tty or pipes.
// It owns the terminal's modes and gives them back on every way out, signals included.
#pragma once

#include "platform/console.hpp"

namespace mirdan {

class TerminalConsole : public ByteConsole {
public:
    TerminalConsole();    // saves the terminal's modes and installs the signal handlers
    ~TerminalConsole() override;   // flushes and restores the terminal
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;
    // On a terminal every write goes to the screen at once, so a long automatic search shows
    // its progress; into a pipe or a file output is buffered until a read, a pause or 64 KiB.
    void write(std::string_view bytes) override;

protected:
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) override;
    void write_output(std::string_view bytes) override;
    void pause_device() override;
    void checkpoint() override;

private:
    bool input_is_tty_;
    bool output_is_tty_;
};

// Gives the terminal back the modes it had at start-up (no-op when stdin is no tty).
void restore_terminal_modes();

// Throws ProgramExit(128 + signal) when SIGINT, SIGTERM, SIGHUP or SIGQUIT has arrived.
void check_signals();

}  // namespace mirdan
