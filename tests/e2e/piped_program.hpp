// The built program on pipes, for the end-to-end tests of the command line and the folder
// lock: arguments, an optional standard output in place of the pipe (/dev/full, say), an
// optional run as the user nobody, and an input that can be held open so that the program
// waits at its first key while a second copy is started beside it.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/terminal_session.hpp"

namespace mirdan::testing {

struct PipedRun {
    int status = -1;
    std::string output;
    std::string errors;   // standard error
};

// The statuses of a child that never reached the program.
inline constexpr int kNotUnprivileged = 97;   // root could not become the user nobody
inline constexpr int kNotStarted = 99;        // the program could not be started

struct PipedOptions {
    std::vector<std::string> arguments;
    std::string binary = MIRDAN_BINARY;
    const char* output_file = nullptr;   // standard output goes to this file, not to a pipe
    // A run by root becomes the user nobody first, so that file permissions hold for it as
    // for anyone else; a run by anyone else runs as it is.
    bool unprivileged = false;
    std::function<void()> in_child;   // runs in the child just before the program starts
};

// The program started in the current directory; its input stays open until close_input().
class PipedProgram {
public:
    explicit PipedProgram(PipedOptions options = {}) {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(err[1], 2);
            if (options.output_file) {
                int file = open(options.output_file, O_WRONLY);
                if (file < 0 || dup2(file, 1) < 0) _exit(kNotStarted);
            } else {
                dup2(out[1], 1);
            }
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            unsetenv("NO_COLOR");
            unsetenv("POSIXLY_CORRECT");
            if (options.unprivileged && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(kNotUnprivileged);
            if (options.in_child) options.in_child();
            std::vector<char*> argv{const_cast<char*>("mirdan")};
            for (std::string& a : options.arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(options.binary.c_str(), argv.data());
            _exit(kNotStarted);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        input_ = in[1];
        output_ = out[0];
        errors_ = err[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~PipedProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {input_, output_, errors_})
            if (fd >= 0) close(fd);
    }
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    void type(const std::string& keys) {
        ASSERT_EQ(write(input_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // The same for a program that may end without reading (an answer to --help, a refused
    // argument): it may be gone before the write, which then meets a closed pipe.
    void type_if_read(const std::string& keys) {
        ssize_t written = write(input_, keys.data(), keys.size());
        EXPECT_TRUE(written == static_cast<ssize_t>(keys.size()) || (written < 0 && errno == EPIPE))
            << "writing the input: " << written;
    }
    void close_input() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    // Reads standard output until it holds text; false once the program has closed it
    // without, or when 20 s pass with nothing new (a program that hangs).
    bool wait_for(const std::string& text) {
        while (run_.output.find(text) == std::string::npos) {
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) return false;
            char buf[4096];
            ssize_t n = read(output_, buf, sizeof buf);
            if (n <= 0) return false;
            run_.output.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Ends the input, reads both outputs to their end and reaps the program.
    PipedRun finish() {
        close_input();
        char buf[4096];
        for (ssize_t n; (n = read(output_, buf, sizeof buf)) > 0;) run_.output.append(buf, static_cast<std::size_t>(n));
        for (ssize_t n; (n = read(errors_, buf, sizeof buf)) > 0;) run_.errors.append(buf, static_cast<std::size_t>(n));
        int ws = 0;
        if (pid_ > 0 && waitpid(pid_, &ws, 0) == pid_) run_.status = exit_status(ws);
        pid_ = -1;
        return run_;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    PipedRun run_;
};

// The user nobody cannot reach a program built inside a private folder (a fresh clone in a
// folder of mktemp -d, say): the test folder dir is opened to all, a copy of the program is put
// in dir/bin, and the test goes on in dir/work. binary is the copy's path.
inline void work_beside_a_copy_of_the_program(const std::string& dir, std::string& binary) {
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/bin").c_str(), 0755), 0);
    binary = dir + "/bin/mirdan";
    std::filesystem::copy_file(MIRDAN_BINARY, binary);
    ASSERT_EQ(chmod(binary.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/work").c_str(), 0755), 0);
    ASSERT_EQ(chdir((dir + "/work").c_str()), 0);
}

// One whole run with the given input.
inline PipedRun run_piped_program(const std::string& input, PipedOptions options = {}) {
    PipedProgram program(std::move(options));
    if (!input.empty()) program.type_if_read(input);
    return program.finish();
}

}  // namespace mirdan::testing
