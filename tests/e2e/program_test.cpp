// The built program end to end: piped standard input, and a pseudo-terminal for keys without
// Enter and for the terminal modes it must give back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <utility>

#include "e2e/terminal_session.hpp"
#include "support/test_support.hpp"

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;   // standard error
};

using Environment = std::vector<std::pair<std::string, std::string>>;

using mirdan::testing::exit_status;

// The status of a child whose program could not be started.
constexpr int kNotStarted = 99;

// Runs the program in the current directory with input on a pipe. Unprivileged, a run by root
// becomes the user nobody first, so that file permissions hold for it as for anyone. NO_COLOR
// is unset unless the environment given sets it.
ProgramRun run_piped(const std::string& input, bool unprivileged = false,
                      std::vector<std::string> arguments = {}, const char* binary = MIRDAN_BINARY,
                      const Environment& environment = {}, bool slow_reader = false) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(in[1]);
        close(out[0]);
        close(err[0]);
        unsetenv("NO_COLOR");
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        if (unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(97);
        std::vector<char*> argv{const_cast<char*>("mirdan")};
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary, argv.data());
        _exit(kNotStarted);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty()) {
        // A program that ends without reading (--help, --version) may be gone before the write.
        ssize_t written = write(in[1], input.data(), input.size());
        EXPECT_TRUE(written == static_cast<ssize_t>(input.size()) || (written < 0 && errno == EPIPE))
            << "writing the input: " << written;
    }
    close(in[1]);
    ProgramRun run;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        run.output.append(buf, static_cast<std::size_t>(n));
        // A reader slower than the program: its writes wait for room in the pipe.
        if (slow_reader && run.output.size() % (64 * 1024) < sizeof buf) usleep(1000);
    }
    close(out[0]);
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) run.errors.append(buf, static_cast<std::size_t>(n));
    close(err[0]);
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

// --help and --version answer and end at once; any other argument is refused on standard
// error with status 2 and nothing drawn (command_line_test.cpp has every kind).
TEST_F(ProgramTest, HelpAndVersionAnswerOtherArgumentsAreRefused) {
    ProgramRun refused = run_piped("q", false, {"x", "-y"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_BYTES("", refused.output);
    EXPECT_BYTES("mirdan: invalid option -- 'y'\nTry 'mirdan --help' for more information.\n", refused.errors);

    ProgramRun version = run_piped("q", false, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_BYTES("mirdan 2.00E\nbuild " MIRDAN_VERSION "\n", version.output);

    ProgramRun help = run_piped("q", false, {"x", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("mirdan, the MIRDAN text management facility")) << help.output;
    for (const char* part : {"current directory", "  w add a word ", " q quit\n", "man mirdan"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
    EXPECT_EQ(help.errors, "");
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "nothing is read or written";
}

// NO_COLOR drops the colour escapes from the output, into a pipe too; the screen is still
// cleared, and the files are the same.
TEST_F(ProgramTest, NoColorDropsTheColoursFromPipedOutput) {
    mirdan::testing::write_file("BEES.TXT", "The queen lays eggs. Bees fly.\r\n");
    const std::string keys = "fBEES.TXT\nwqueen\nag";
    ProgramRun coloured = run_piped(keys);
    std::string result = mirdan::testing::read_file("LOOK.AT");
    ProgramRun plain = run_piped(keys, false, {}, MIRDAN_BINARY, {{"NO_COLOR", "1"}});
    EXPECT_EQ(plain.status, 0);
    std::string expected = coloured.output;
    for (char c = '1'; c <= '7'; ++c) {
        std::string colour = std::string("\x1b[3") + c + "m";
        for (std::size_t at; (at = expected.find(colour)) != std::string::npos;) expected.erase(at, colour.size());
    }
    EXPECT_NE(expected, coloured.output);
    EXPECT_BYTES(expected, plain.output);
    EXPECT_NE(plain.output.find("\x1b[2J"), std::string::npos);
    EXPECT_BYTES(result, mirdan::testing::read_file("LOOK.AT"));
    EXPECT_BYTES(coloured.output, run_piped(keys, false, {}, MIRDAN_BINARY, {{"NO_COLOR", ""}}).output) << "set but empty";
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
    // The user nobody cannot reach a program built inside a private folder (a fresh clone in
    // a folder of mktemp -d, say), so it runs a copy kept beside the texts.
    ASSERT_EQ(mkdir("bin", 0755), 0);
    const std::string binary = dir() + "/bin/mirdan";
    std::filesystem::copy_file(MIRDAN_BINARY, binary);
    ASSERT_EQ(chmod(binary.c_str(), 0755), 0);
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
        {"index a text", "hBEES.TXT\nq", 0, "index of BEES.TXT kept in memory: Permission denied\n"},
        {"search", "wqueen\nfBEES.TXT\ng", 6, "unable to open save file\n"},
        {"archive", "r", 0, "unable to open save file\n"},
        {"begin extract", "b", 8, "unable to open LOOK.AT"},
        {"load associations", "@+BEES.TXT\n", 0, "index of BEES.TXT kept in memory: Permission denied\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = run_piped(c.keys, true, {}, binary.c_str());
        if (run.status == 97 || run.status == kNotStarted) {
            ASSERT_EQ(chmod(".", 0755), 0);
            if (run.status == 97) GTEST_SKIP() << "root here cannot become another user";
            GTEST_SKIP() << "the user nobody cannot run " << binary << ": a folder above it is closed to others";
        }
        EXPECT_EQ(run.status, c.status) << c.label;
        EXPECT_NE(run.output.find(c.shown), std::string::npos) << c.label << ":\n" << mirdan::testing::visible(run.output);
        EXPECT_TRUE(directory_contents() == before) << c.label;
    }
    ASSERT_EQ(chmod(".", 0755), 0);
}

// Runs the program with standard output closed (as a shell's >&- leaves it), input on a pipe.
int run_with_output_closed(const std::string& input) {
    int in[2];
    EXPECT_EQ(pipe(in), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
        close(1);
        execl(MIRDAN_BINARY, "mirdan", static_cast<char*>(nullptr));
        _exit(99);
    }
    close(in[0]);
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    return exit_status(ws);
}

// Without a standard output the screen goes nowhere; the first file opened must not take
// descriptor 1 and receive the screen (here the result stream, when the hit prompt's key
// read pushes the screen out).
TEST_F(ProgramTest, ClosedStandardOutputNeverWritesTheScreenIntoAFile) {
    using mirdan::testing::read_file;
    mirdan::testing::write_file("BEES.TXT", "Bees make honey. The queen lays eggs.\r\n");
    EXPECT_EQ(run_with_output_closed("wqueen\nfBEES.TXT\ngyq"), 0);
    EXPECT_BYTES(" The queen lays eggs.\r\n\r\n", read_file("LOOK.AT"));
    EXPECT_BYTES(" BEES.TXT 10 e5 \r\n", read_file("$AVE-1T.---"));
}

// The screen of a long search, written by a thread of its own while the search goes on, in
// full buffers: on a pipe read slowly the bytes are those of the run on one thread, the
// menu and the second search after the first's last buffer.
TEST_F(ProgramTest, AScreenOfManyBuffersWrittenBehindIsTheScreenOfOneThread) {
    std::string text;
    for (int i = 0; i < 30000; ++i) text += i % 3 == 0 ? "A bee sat by an owl. " : "The bee " + std::to_string(i) + " flew.\r\n";
    mirdan::testing::write_file("BEES.TXT", text);
    const std::string keys = "wbee\nfBEES.TXT\nagwowl\ng";
    const ProgramRun one = run_piped(keys, false, {}, MIRDAN_BINARY, {{"MIRDAN_THREADS", "1"}});
    const ProgramRun many = run_piped(keys, false, {}, MIRDAN_BINARY, {{"MIRDAN_THREADS", "4"}}, true);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(many.status, 0);
    EXPECT_GT(one.output.size(), std::size_t{2} << 20);
    EXPECT_TRUE(one.output == many.output) << "the screens differ from byte "
                                           << std::mismatch(one.output.begin(), one.output.end(), many.output.begin(),
                                                            many.output.end()).first - one.output.begin();
}

using mirdan::testing::kMenuEnd;
using mirdan::testing::Terminal;

TEST_F(ProgramTest, InATerminalAKeyActsWithoutEnterAndModesComeBack) {
    Terminal pty(dir());
    ASSERT_TRUE(pty.wait_for(kMenuEnd)) << mirdan::testing::visible(pty.screen());
    EXPECT_TRUE(pty.reaches_key_mode());   // waiting for a key: no line editing, no echo
    EXPECT_EQ(pty.modes().c_iflag & ICRNL, 0u);
    EXPECT_TRUE(pty.modes().c_lflag & ISIG);
    pty.type("\r");   // Enter is a carriage return at a key, echoed as one: the line stays
    ASSERT_TRUE(pty.wait_for("\r..not a command..\r")) << mirdan::testing::visible(pty.screen());
    pty.type("m");
    ASSERT_TRUE(pty.wait_for("m..manual mode ..\r"));
    pty.type("w");
    ASSERT_TRUE(pty.wait_for("\r\nenter word to add\r\n"));
    pty.type("cat\n");   // a token read: echoed by the line editor
    ASSERT_TRUE(pty.wait_for("cat\r\n"));
    ASSERT_TRUE(pty.wait_for(kMenuEnd));
    pty.type("q");
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_TRUE(pty.modes_restored());
}

class SignalsEndTheProgramAndGiveTheTerminalBack : public ProgramTest,
                                                   public ::testing::WithParamInterface<int> {};

TEST_P(SignalsEndTheProgramAndGiveTheTerminalBack, Row) {
    const int sig = GetParam();
    Terminal pty(dir());
    ASSERT_TRUE(pty.wait_for(kMenuEnd));
    ASSERT_TRUE(pty.reaches_key_mode());
    kill(pty.program(), sig);
    EXPECT_EQ(pty.wait_exit(), 128 + sig) << sig;
    EXPECT_TRUE(pty.modes_restored()) << sig;
}
INSTANTIATE_TEST_SUITE_P(Program, SignalsEndTheProgramAndGiveTheTerminalBack,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGTERM: return std::string("SIGTERM");
                             case SIGINT: return std::string("SIGINT");
                             case SIGHUP: return std::string("SIGHUP");
                             default: return std::string("SIGQUIT");
                             }
                         });

// One copy per folder: while one works, a second started in the same folder says so in one
// line on standard error and ends with status 9, touching nothing; the first carries on with
// its files intact.
TEST_F(ProgramTest, ASecondCopyInTheSameFolderIsRefused) {
    using mirdan::testing::write_file;
    write_file("BEES.TXT", "Bees make honey. The queen lays eggs.\r\n");
    Terminal first(dir());
    ASSERT_TRUE(first.wait_for(kMenuEnd));
    first.type("a");
    first.type("wqueen\n");
    ASSERT_TRUE(first.wait_for(kMenuEnd));
    first.type("fBEES.TXT\n");
    ASSERT_TRUE(first.wait_for(kMenuEnd));
    first.type("g");
    ASSERT_TRUE(first.wait_for(kMenuEnd));
    const auto before = directory_contents();
    ASSERT_EQ(before.count("LOOK.AT"), 1u);

    ProgramRun second = run_piped("wbees\nfBEES.TXT\ngbq");
    EXPECT_EQ(second.status, 9);
    EXPECT_BYTES("", second.output);
    EXPECT_BYTES("mirdan: another MIRDAN is working in this folder\n", second.errors);
    EXPECT_TRUE(directory_contents() == before);

    first.type("q");
    EXPECT_EQ(first.wait_exit(), 0);
    EXPECT_TRUE(directory_contents() == before);
    EXPECT_EQ(run_piped("q").status, 0);   // the lock went with the first copy
}

}  // namespace
