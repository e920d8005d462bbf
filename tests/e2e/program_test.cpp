// The built program end to end: piped standard input, and a pseudo-terminal for keys without
// Enter and for the terminal modes it must give back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

int exit_status(int ws) { return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws); }

// Runs the program in the current directory with input on a pipe. Unprivileged, a run by root
// becomes the user nobody first, so that file permissions hold for it as for anyone.
ProgramRun run_piped(const std::string& input, bool unprivileged = false,
                      std::vector<std::string> arguments = {}) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        if (unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(97);
        std::vector<char*> argv{const_cast<char*>("mirdan")};
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(MIRDAN_BINARY, argv.data());
        _exit(99);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty()) {
        EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    }
    close(in[1]);
    ProgramRun run;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    run.status = exit_status(ws);
    return run;
}

class ProgramTest : public mirdan::testing::TempDirTest {};

TEST_F(ProgramTest, QuitEndsWithStatusZeroAndWhite) {
    ProgramRun run = run_piped("q");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("MIRDAN text management facility Version 2.00E\n"), std::string::npos);
    EXPECT_TRUE(run.output.ends_with(" q-quit          \n\x1b[35mq\x1b[37m"));
}

TEST_F(ProgramTest, EndOfInputAtAnyReadEndsAsQuitDoes) {
    for (const char* input : {"", "w", "w  \n\n", "x"}) {
        ProgramRun run = run_piped(input);
        EXPECT_EQ(run.status, 0) << input;
        EXPECT_TRUE(run.output.ends_with("\x1b[37m")) << input;
    }
}

TEST_F(ProgramTest, ArgumentsAreIgnored) {
    ProgramRun plain = run_piped("q");
    ProgramRun with_arguments = run_piped("q", false, {"--help", "x"});
    EXPECT_EQ(with_arguments.status, 0);
    EXPECT_EQ(with_arguments.output, plain.output);
}

// Every file of the current directory with its bytes.
std::map<std::string, std::string> directory_contents() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files[entry.path().filename().string()] = mirdan::testing::read_file(entry.path().filename().string());
    return files;
}

// A directory the program may read but not write: every command that would write there says
// so and either goes on or ends with its status; nothing in the directory changes.
TEST_F(ProgramTest, ADirectoryWithoutWritePermission) {
    using mirdan::testing::write_file;
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    ASSERT_EQ(mkdir("texts", 0755), 0);
    ASSERT_EQ(chdir("texts"), 0);
    write_file("BEES.TXT", "Bees make honey. The queen lays eggs.\r\n");
    write_file("OLD.TXT", "Old notes of the hive.\r\n");
    write_file("OLD.HSH", "");   // an index that can be read but not rebuilt
    write_file("LOOK.AT", "Bees make honey.\r\n");
    for (const char* name : {"BEES.TXT", "OLD.TXT", "OLD.HSH", "LOOK.AT"}) ASSERT_EQ(chmod(name, 0644), 0);
    ASSERT_EQ(chmod(".", 0555), 0);
    const auto before = directory_contents();

    struct Case {
        const char* label;
        const char* keys;
        int status;
        const char* shown;   // the last thing on the screen before the status
    } cases[] = {
        {"index a text", "hBEES.TXT\nq", 0, "unable to open BEES.HSH"},
        {"search", "wqueen\nfBEES.TXT\ng", 6, "unable to open save file\n"},
        {"archive", "r", 0, "unable to open save file\n"},
        {"begin extract", "b", 8, "unable to open LOOK.AT"},
        {"load associations", "@+BEES.TXT\n", 0, "ASSOCIATIONS not understood; please check files\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = run_piped(c.keys, true);
        if (run.status == 97) {
            ASSERT_EQ(chmod(".", 0755), 0);
            GTEST_SKIP() << "root here cannot become another user";
        }
        EXPECT_EQ(run.status, c.status) << c.label;
        EXPECT_NE(run.output.find(c.shown), std::string::npos) << c.label << ":\n" << mirdan::testing::visible(run.output);
        EXPECT_TRUE(directory_contents() == before) << c.label;
    }
    ASSERT_EQ(chmod(".", 0755), 0);
}

// A session in a pseudo-terminal: the program's output as the terminal shows it.
class PtySession {
public:
    explicit PtySession(const std::string& dir) {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(98);
            execl(MIRDAN_BINARY, "mirdan", static_cast<char*>(nullptr));
            _exit(99);
        }
        tcgetattr(master_, &initial_);
    }
    ~PtySession() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
    }
    // Reads until the screen holds `text` (after everything read so far), or gives up.
    bool wait_for(const std::string& text, int timeout_ms = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (screen_.find(text, consumed_) == std::string::npos) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0) return false;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) return false;
            char buf[4096];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return false;
            screen_.append(buf, static_cast<std::size_t>(n));
        }
        consumed_ = screen_.find(text, consumed_) + text.size();
        return true;
    }
    void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    termios modes() const {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }
    const termios& initial() const { return initial_; }
    int wait_exit() {
        // Drain output while waiting, so the child never blocks on a full terminal.
        for (;;) {
            int ws;
            pid_t r = waitpid(pid_, &ws, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return exit_status(ws);
            }
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char buf[4096];
                ssize_t n = read(master_, buf, sizeof buf);
                if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    pid_t pid() const { return pid_; }
    const std::string& screen() const { return screen_; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    termios initial_{};
    std::string screen_;
    std::size_t consumed_ = 0;
};

const char* kMenuEnd = " q-quit          \r\n\x1b[35m";   // the terminal adds the CR

bool key_mode(const termios& t) { return (t.c_lflag & ICANON) == 0 && (t.c_lflag & ECHO) == 0; }
// The screen shows a prompt a moment before the key read behind it sets the mode.
bool reaches_key_mode(const PtySession& pty) {
    for (int i = 0; i < 200 && !key_mode(pty.modes()); ++i) usleep(10 * 1000);
    return key_mode(pty.modes());
}
bool same_modes(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag;
}

TEST_F(ProgramTest, InATerminalAKeyActsWithoutEnterAndModesComeBack) {
    PtySession pty(dir());
    ASSERT_TRUE(pty.wait_for(kMenuEnd)) << mirdan::testing::visible(pty.screen());
    EXPECT_TRUE(reaches_key_mode(pty));   // waiting for a key: no line editing, no echo
    EXPECT_EQ(pty.modes().c_iflag & ICRNL, 0u);
    EXPECT_TRUE(pty.modes().c_lflag & ISIG);
    pty.type("\r");   // Enter is a carriage return at a key, echoed as one: the line stays
    ASSERT_TRUE(pty.wait_for("\r..not a command..\r")) << mirdan::testing::visible(pty.screen());
    pty.type("m");
    ASSERT_TRUE(pty.wait_for("m..manual mode ..\r"));
    pty.type("w");
    ASSERT_TRUE(pty.wait_for("\r\nenter word to add\r\n"));
    pty.type("cat\n");   // a token read: the terminal's own echo and editing
    ASSERT_TRUE(pty.wait_for("cat\r\n"));
    ASSERT_TRUE(pty.wait_for(kMenuEnd));
    pty.type("q");
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_TRUE(same_modes(pty.modes(), pty.initial()));
}

TEST_F(ProgramTest, SignalsEndTheProgramAndGiveTheTerminalBack) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        PtySession pty(dir());
        ASSERT_TRUE(pty.wait_for(kMenuEnd));
        ASSERT_TRUE(reaches_key_mode(pty));
        kill(pty.pid(), sig);
        EXPECT_EQ(pty.wait_exit(), 128 + sig) << sig;
        EXPECT_TRUE(same_modes(pty.modes(), pty.initial())) << sig;
    }
}

}  // namespace
