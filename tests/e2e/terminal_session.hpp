// The program on a pseudo-terminal, run as a shell runs it, for the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mirdan::testing {

inline int exit_status(int ws) { return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws); }

// The program runs as a shell would run it: in a process group of its own that is the
// terminal's foreground group, with a parent (the "shell") in the same session, so that Ctrl-Z
// really stops it. The shell exits with the program's status.
// The program's environment has TERM=xterm and no NO_COLOR, unless environment sets them.
class Terminal {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // With an output file, the program's standard output goes there instead of the terminal.
    // The terminal has the size given (24 x 80 unless a test says otherwise).
    explicit Terminal(const std::string& dir, const Environment& environment = {},
                      std::vector<std::string> arguments = {}, const std::string& output_file = {},
                      winsize size = {24, 80, 0, 0}) {
        int report[2], go[2];
        if (pipe(report) != 0 || pipe(go) != 0) return;
        shell_ = forkpty(&master_, nullptr, nullptr, &size);
        if (shell_ == 0) {
            close(report[0]);
            // The modes as the shell hands them over, taken before the program can change them.
            termios initial{};
            tcgetattr(STDIN_FILENO, &initial);
            pid_t program = fork();
            if (program == 0) {
                // As a shell does it: the program starts only once its group is the terminal's
                // foreground group, or setting its modes would stop it (SIGTTOU).
                setpgid(0, 0);
                close(go[1]);
                char ready;
                if (read(go[0], &ready, 1) != 1) _exit(96);
                if (chdir(dir.c_str()) != 0) _exit(98);
                if (!output_file.empty()) {
                    int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(94);
                    close(out);
                }
                setenv("TERM", "xterm", 1);
                unsetenv("NO_COLOR");
                for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
                std::vector<char*> argv{const_cast<char*>("mirdan")};
                for (std::string& a : arguments) argv.push_back(a.data());
                argv.push_back(nullptr);
                execv(MIRDAN_BINARY, argv.data());
                _exit(99);
            }
            setpgid(program, program);
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(STDIN_FILENO, program);
            if (write(go[1], "g", 1) != 1) _exit(95);
            if (write(report[1], &program, sizeof program) != sizeof program ||
                write(report[1], &initial, sizeof initial) != sizeof initial)
                _exit(97);
            int ws = 0;
            while (waitpid(program, &ws, 0) < 0) {
            }
            _exit(exit_status(ws));
        }
        close(report[1]);
        close(go[0]);
        close(go[1]);
        if (read(report[0], &program_, sizeof program_) != sizeof program_ ||
            read(report[0], &initial_, sizeof initial_) != sizeof initial_)
            program_ = -1;
        close(report[0]);
    }
    ~Terminal() {
        if (program_ > 0) kill(program_, SIGKILL);
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        close(master_);
    }

    // Reads until the screen shows text past what earlier waits consumed; false at the
    // deadline or as soon as the pty has hung up without showing it.
    bool wait_for(const std::string& text, int timeout_ms = 20000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (screen_.find(text, seen_) == std::string::npos) {
            if (hung_up_ || std::chrono::steady_clock::now() > deadline) return false;
            drain(50);
        }
        seen_ = screen_.find(text, seen_) + text.size();
        return true;
    }
    // A new size, as a window resized: the program gets SIGWINCH.
    void resize(unsigned short rows, unsigned short columns) {
        winsize size{rows, columns, 0, 0};
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    }
    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    termios modes() const {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }
    bool modes_restored() const {
        termios now = modes();
        return now.c_lflag == initial_.c_lflag && now.c_iflag == initial_.c_iflag &&
               now.c_oflag == initial_.c_oflag;
    }
    bool in_key_mode() const {
        termios now = modes();
        return (now.c_lflag & (ICANON | ECHO)) == 0 && (now.c_lflag & ISIG) != 0;
    }
    // The screen shows a prompt a moment before the key read behind it sets the mode.
    bool reaches_key_mode() const {
        for (int i = 0; i < 200 && !in_key_mode(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return in_key_mode();
    }
    // The program's state letter from /proc (S sleeping, T stopped, ...).
    char program_state() const {
        std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
        std::string line;
        std::getline(stat, line);
        std::size_t paren = line.rfind(')');
        return paren == std::string::npos || paren + 2 >= line.size() ? '?' : line[paren + 2];
    }
    bool wait_state(char state) {
        for (int i = 0; i < 400; ++i) {
            if (program_state() == state) return true;
            drain(10);
        }
        return false;
    }
    // The shell's status once it is reaped, with everything the program wrote still buffered
    // in the pty read to its end; -1 after 20 s.
    int wait_exit() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int ws;
            if (waitpid(shell_, &ws, WNOHANG) == shell_) {
                shell_ = -1;
                program_ = -1;
                while (!hung_up_ && std::chrono::steady_clock::now() < deadline) drain(50);
                return exit_status(ws);
            }
            drain(10);
        }
        return -1;
    }
    pid_t program() const { return program_; }
    const std::string& screen() const { return screen_; }
    // Where the last wait_for found its text ended: screen().substr(seen()) is what came after.
    std::size_t seen() const { return seen_; }

private:
    // Appends what the pty has within timeout_ms. Once every end of the slave is closed, a
    // read gives EIO (or 0): the pty has hung up and nothing more will come.
    bool drain(int timeout_ms) {
        if (hung_up_) return false;
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        char buf[8192];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) {
            if (n == 0 || errno != EINTR) hung_up_ = true;
            return false;
        }
        screen_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t shell_ = -1;
    pid_t program_ = -1;
    termios initial_{};
    std::string screen_;
    std::size_t seen_ = 0;
    bool hung_up_ = false;
};

// The last n bytes of s (all of it when shorter), for failure messages.
inline std::string tail(const std::string& s, std::size_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

inline const char* kMenuEnd = " q-quit          \r\n\x1b[35m";   // the terminal adds the CR

}  // namespace mirdan::testing
