// termios and signals. Keys are read in non-canonical mode with the terminal's echo off (the
// program echoes them itself), only for the length of the read; every other moment the terminal
// is in the modes it had at start-up, so a child program or a suspended shell finds it usable.
#include "platform/terminal_console.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/program_exit.hpp"

namespace mirdan {

namespace {

// Signal handlers can reach nothing else, so the terminal's two sets of modes live here.
struct TerminalModes {
    termios original{};
    termios key_mode{};
    volatile sig_atomic_t saved = 0;
    volatile sig_atomic_t in_key_mode = 0;
};
TerminalModes g_modes;
volatile sig_atomic_t g_pending_signal = 0;

void on_ending_signal(int sig) { g_pending_signal = sig; }

void on_suspend(int) {
    int saved_errno = errno;
    if (g_modes.saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_modes.original);
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued: back to the mode the read was waiting in.
    struct sigaction sa{};
    sa.sa_handler = on_suspend;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    if (g_modes.saved && g_modes.in_key_mode) tcsetattr(STDIN_FILENO, TCSANOW, &g_modes.key_mode);
    errno = saved_errno;
}

void install_handlers() {
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_ending_signal;   // no SA_RESTART: a blocked read returns with EINTR
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGQUIT, &sa, nullptr);
    sa.sa_handler = on_suspend;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &sa, nullptr);
}

void set_key_mode(bool on) {
    if (!g_modes.saved) return;
    g_modes.in_key_mode = on;
    tcsetattr(STDIN_FILENO, TCSANOW, on ? &g_modes.key_mode : &g_modes.original);
}

}  // namespace

void restore_terminal_modes() {
    if (g_modes.saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_modes.original);
}

void check_signals() {
    int sig = g_pending_signal;
    if (sig != 0) {
        g_pending_signal = 0;
        throw ProgramExit::from_signal(sig);
    }
}

TerminalConsole::TerminalConsole()
    : input_is_tty_(isatty(STDIN_FILENO) != 0), output_is_tty_(isatty(STDOUT_FILENO) != 0) {
    if (input_is_tty_ && tcgetattr(STDIN_FILENO, &g_modes.original) == 0) {
        g_modes.key_mode = g_modes.original;
        g_modes.key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));   // ISIG stays on
        g_modes.key_mode.c_iflag &= static_cast<tcflag_t>(~ICRNL);   // Enter is a carriage return
        g_modes.key_mode.c_cc[VMIN] = 1;
        g_modes.key_mode.c_cc[VTIME] = 0;
        g_modes.saved = 1;
    }
    install_handlers();
}

TerminalConsole::~TerminalConsole() {
    flush();
    restore_terminal_modes();
}

void TerminalConsole::checkpoint() { check_signals(); }

void TerminalConsole::write(std::string_view bytes) {
    ByteConsole::write(bytes);
    if (output_is_tty_) flush();
}

std::size_t TerminalConsole::fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) {
    bool key = mode == InputMode::key && input_is_tty_;
    if (key) {
        set_key_mode(true);
        capacity = 1;   // one key: what is typed after it still gets the line discipline
    }
    ssize_t r;
    for (;;) {
        r = ::read(STDIN_FILENO, buf, capacity);
        if (r >= 0 || errno != EINTR) break;
        if (g_pending_signal != 0) {
            if (key) set_key_mode(false);
            check_signals();
        }
    }
    if (key) set_key_mode(false);
    // Without line editing the terminal delivers its end-of-file key (Ctrl-D) as a byte; at a
    // key it means what it means at a line: the end of input.
    if (key && r == 1 && buf[0] == g_modes.original.c_cc[VEOF] && buf[0] != _POSIX_VDISABLE) return 0;
    return r > 0 ? static_cast<std::size_t>(r) : 0;
}

void TerminalConsole::write_output(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;   // a closed or failing output is not the user's files: carry on
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void TerminalConsole::pause_device() {
    if (!output_is_tty_) return;   // scripts and tests must not wait
    timespec left{0, 330 * 1000 * 1000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        if (g_pending_signal != 0) return;   // checkpoint() after the pause ends the program
    }
}

}  // namespace mirdan
