// Keys at every kind of prompt on a real terminal (a pseudo-terminal): each table row is a key
// sequence with the screen and the files it must leave. No row waits on a clock: each waits
// for the text the program shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/table_rows.hpp"
#include "e2e/terminal_session.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using mirdan::testing::kMenuEnd;
using mirdan::testing::read_file;
using mirdan::testing::row_name;
using mirdan::testing::operator<<;
using mirdan::testing::tail;
using mirdan::testing::Terminal;
using mirdan::testing::visible;
using mirdan::testing::write_file;

constexpr const char* kHitPrompt = "respond Y to include or S to skip A to abort L enter TAVROKE\r\n";
constexpr const char* kQuit = "q\x1b[39m\x1b[0m\r\n";   // q's echo, the text colour, the reset, a line end
constexpr const char* kBees = "The queen lays eggs. Bees fly. A queen rules the hive.\r\n";

// Every file of a directory with its bytes.
std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        files[name] = read_file(dir + "/" + name);
    }
    return files;
}

// The program in dir with input on a pipe and its output thrown away: the reference a run on
// the terminal is held to.
int run_piped_in(const std::string& dir, const std::string& input) {
    int in[2];
    if (pipe(in) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[1]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (chdir(dir.c_str()) != 0) _exit(98);
        unsetenv("NO_COLOR");
        execl(MIRDAN_BINARY, "mirdan", static_cast<char*>(nullptr));
        _exit(99);
    }
    close(in[0]);
    signal(SIGPIPE, SIG_IGN);
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
    close(in[1]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    return mirdan::testing::exit_status(ws);
}

// A words or files line of the main menu as the terminal shows it.
std::string menu_list(const char* heading, std::initializer_list<std::string> names) {
    std::string line = std::string("\x1b[32m") + heading + "\x1b[39m\r\n";
    for (const std::string& n : names) line += std::string(22 - n.size(), ' ') + n;
    return line + "\r\n\r\n";
}

class TerminalKeysTest : public mirdan::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directory("tty");
        fs::create_directory("pipe");
        for (const char* d : {"tty", "pipe"}) {
            write_file(std::string(d) + "/BEES.TXT", kBees);
            write_file(std::string(d) + "/LOOK.AT", "kept\r\n");
            write_file(std::string(d) + "/LOOK.LAS", "kept too\r\n");
        }
    }
    std::string tty() const { return dir() + "/tty"; }
    std::string pipe_dir() const { return dir() + "/pipe"; }
    // The terminal's folder as SetUp left it, for the next case of a table.
    void reset_tty() {
        write_file("tty/LOOK.AT", "kept\r\n");
        write_file("tty/LOOK.LAS", "kept too\r\n");
        fs::remove("tty/$AVE-1T.---");
    }
};

// At the main menu a key of several bytes is one "not a command", with none of its bytes
// shown and no file touched; keys typed during a pause are shown once, when read.
struct MainMenuKeysCase { const char* name; std::string keys; std::string screen; };
const MainMenuKeysCase kMainMenuKeysCases[] = {
    {"Down (B: begin extract)", "\x1b[B", "..not a command..\r"},
    {"Up", "\x1b[A", "..not a command..\r"},
    {"Right (C: cross search)", "\x1b[C", "..not a command..\r"},
    {"Home (H: hash)", "\x1b[H", "..not a command..\r"},
    {"End (F: add a file)", "\x1b[F", "..not a command..\r"},
    {"Home, SS3", "\x1bOH", "..not a command..\r"},
    {"Delete", "\x1b[3~", "..not a command..\r"},
    {"F1", "\x1bOP", "..not a command..\r"},
    {"F5", "\x1b[15~", "..not a command..\r"},
    {"ESC alone", "\x1b", "..not a command..\r"},
    {"a UTF-8 letter", "\xc3\xa9", "..not a command..\r"},
    {"typed during a pause: echoed once", "am", "a..on automatic..\rm..manual mode ..\r"},
};

class MainMenuKeys : public TerminalKeysTest,
                     public ::testing::WithParamInterface<MainMenuKeysCase> {};

TEST_P(MainMenuKeys, Row) {
    const MainMenuKeysCase& c = GetParam();
    const auto before = contents(tty());
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd)) << c.name;
    std::size_t mark = term.seen();
    term.type(c.keys);
    ASSERT_TRUE(term.wait_for(c.screen)) << c.name << ": " << visible(tail(term.screen(), 200));
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0) << c.name;
    EXPECT_BYTES(c.screen + kQuit, term.screen().substr(mark)) << c.name;
    EXPECT_TRUE(contents(tty()) == before) << c.name;
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, MainMenuKeys,
                         ::testing::ValuesIn(kMainMenuKeysCases),
                         row_name<MainMenuKeysCase>);

// At the hit prompt every key that is no answer asks again; the files are those of the same
// answers from a pipe.
struct HitPromptKeysCase { const char* name; std::string key; };
const HitPromptKeysCase kHitPromptKeysCases[] = {
    {"Up (A: abort)", "\x1b[A"},
    {"Left", "\x1b[D"},
    {"ESC alone", "\x1b"},
    {"a UTF-8 letter", "\xc3\xa5"},
};

class HitPromptKeys : public TerminalKeysTest,
                      public ::testing::WithParamInterface<HitPromptKeysCase> {};

TEST_P(HitPromptKeys, Row) {
    const HitPromptKeysCase& c = GetParam();
    ASSERT_EQ(run_piped_in(pipe_dir(), "fBEES.TXT\nwqueen\ngyyq"), 0);
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("fBEES.TXT\rwqueen\rg");
    ASSERT_TRUE(term.wait_for(kHitPrompt)) << c.name;
    std::size_t mark = term.seen();
    term.type(c.key);
    ASSERT_TRUE(term.wait_for(kHitPrompt)) << c.name;
    EXPECT_BYTES(std::string("\r\n\r\n") + kHitPrompt, term.screen().substr(mark)) << c.name;
    term.type("y");
    ASSERT_TRUE(term.wait_for(kHitPrompt)) << c.name;
    term.type("y");
    ASSERT_TRUE(term.wait_for(kMenuEnd)) << c.name;
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0) << c.name;
    EXPECT_TRUE(contents(tty()) == contents(pipe_dir())) << c.name;
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, HitPromptKeys,
                         ::testing::ValuesIn(kHitPromptKeysCases),
                         row_name<HitPromptKeysCase>);

// A paste is read key by key as typed: the files are those of the same bytes from a pipe.
struct APasteDoesWhatItsBytesDoFromAPipeCase { const char* name; std::string paste; };
const APasteDoesWhatItsBytesDoFromAPipeCase kAPasteDoesWhatItsBytesDoFromAPipeCases[] = {
    {"lines ended by Enter", "fBEES.TXT\rwqueen\rwhive\ragq"},
    {"lines ended by line feeds", "fBEES.TXT\nwqueen\nwhive\nagq"},
    {"in bracketed-paste markers", "\x1b[200~fBEES.TXT\rwqueen\rwhive\ragq\x1b[201~"},
};

class APasteDoesWhatItsBytesDoFromAPipe : public TerminalKeysTest,
                                          public ::testing::WithParamInterface<APasteDoesWhatItsBytesDoFromAPipeCase> {};

TEST_P(APasteDoesWhatItsBytesDoFromAPipe, Row) {
    const APasteDoesWhatItsBytesDoFromAPipeCase& c = GetParam();
    ASSERT_EQ(run_piped_in(pipe_dir(), "fBEES.TXT\nwqueen\nwhive\nagq"), 0);
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type(c.paste);
    EXPECT_EQ(term.wait_exit(), 0) << c.name;
    EXPECT_NE(term.screen().find("\r\nenter name of text file to use\r\nBEES.TXT\r\n"), std::string::npos)
        << c.name << ": the name is echoed as it is read";
    EXPECT_TRUE(contents(tty()) == contents(pipe_dir())) << c.name;
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, APasteDoesWhatItsBytesDoFromAPipe,
                         ::testing::ValuesIn(kAPasteDoesWhatItsBytesDoFromAPipeCases),
                         row_name<APasteDoesWhatItsBytesDoFromAPipeCase>);

// The line editor at the word prompt: each row types at the second word prompt, after the
// word "queen"; the echo is compared byte for byte (\b moves left), then the word list.
struct WordPromptEditingCase { const char* name; std::string keys; std::string echo; std::string word; };
const WordPromptEditingCase kWordPromptEditingCases[] = {
    {"Left, then a letter", "hve\x1b[D\x1b[Di\r", "hve\b\bive\b\bve", "hive"},
    {"Backspace and Ctrl-H", "hivx\x7f" "e\x08\x08ve\r", "hivx\b \be\b \b\b \bve", "hive"},
    {"Delete", "hiive\x1b[D\x1b[D\x1b[D\x1b[3~\r", "hiive\b\b\bve \b\b\bve", "hive"},
    {"Home and End", "ive\x1b[Hh\x1b[F\r", "ive\b\b\bhive\b\b\bive", "hive"},
    {"Ctrl-U", "wasp\x15hive\r", "wasp\b\b\b\b    \b\b\b\bhive", "hive"},
    {"Ctrl-W", "wasp \x17hive\r", "wasp \b\b\b\b\b     \b\b\b\b\bhive", "hive"},
    {"ESC and F1 change nothing", "hi\x1bOPve\r", "hive", "hive"},
    {"history: Up gives the last word", "\x1b[A\r", "queen", "queen"},
    {"history: Up and Down give back the line typed", "hi\x1b[A\x1b[B" "ve\r",
     "hi\b\bqueen\b\b\b\b\bhi   \b\b\bve", "hive"},
};

class WordPromptEditing : public TerminalKeysTest,
                          public ::testing::WithParamInterface<WordPromptEditingCase> {};

TEST_P(WordPromptEditing, Row) {
    const WordPromptEditingCase& c = GetParam();
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("wqueen\r");
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("w");
    ASSERT_TRUE(term.wait_for("\r\nenter word to add\r\n"));
    std::size_t mark = term.seen();
    term.type(c.keys);
    ASSERT_TRUE(term.wait_for(kMenuEnd)) << c.name;
    std::string shown = term.screen().substr(mark);
    EXPECT_BYTES(c.echo + "\r\n\x1b[2J\x1b[H", shown.substr(0, c.echo.size() + 9)) << c.name;
    EXPECT_NE(shown.find(menu_list("WORDS TO LOOK FOR", {"queen", c.word})), std::string::npos)
        << c.name << ": " << visible(shown);
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0) << c.name;
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, WordPromptEditing,
                         ::testing::ValuesIn(kWordPromptEditingCases),
                         row_name<WordPromptEditingCase>);

// Tab at a file prompt completes from the current directory without regard to case; where
// several names fit, a second Tab lists them and writes the prompt again.
struct FilePromptCompletionCase { const char* name; std::string keys; std::string echo; std::string file; };
const FilePromptCompletionCase kFilePromptCompletionCases[] = {
    {"a unique name", "an\t\r", "an\b\bANTS.TXT", "ANTS.TXT"},
    {"several names, listed on a second Tab", "bee\t\ts\t\r",
     "bee\r\nBEES.TXT  BEETLES.TXT\r\n\x1b[35menter name of text file to use\r\nbees\b\b\b\bBEES.TXT",
     "BEES.TXT"},
    {"several names, taken as far as they agree", "b\tt\t\r", "b\bBEEt\bTLES.TXT", "BEETLES.TXT"},
};

class FilePromptCompletion : public TerminalKeysTest,
                             public ::testing::WithParamInterface<FilePromptCompletionCase> {};

TEST_P(FilePromptCompletion, Row) {
    const FilePromptCompletionCase& c = GetParam();
    write_file("tty/BEETLES.TXT", "Beetles.\r\n");
    write_file("tty/ANTS.TXT", "Ants.\r\n");
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("f");
    ASSERT_TRUE(term.wait_for("\r\nenter name of text file to use\r\n"));
    std::size_t mark = term.seen();
    term.type(c.keys);
    ASSERT_TRUE(term.wait_for(kMenuEnd)) << c.name;
    std::string shown = term.screen().substr(mark);
    EXPECT_BYTES(c.echo + "\r\n\x1b[2J\x1b[H", shown.substr(0, c.echo.size() + 9)) << c.name;
    EXPECT_NE(shown.find(menu_list("FILES TO LOOK IN", {c.file})), std::string::npos) << c.name;
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0) << c.name;
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, FilePromptCompletion,
                         ::testing::ValuesIn(kFilePromptCompletionCases),
                         row_name<FilePromptCompletionCase>);

// A name typed again after "please re-enter", as the message invites, is thrown away: it never
// runs as command keys (B would empty LOOK.AT and LOOK.LAS, S both lists).
TEST_F(TerminalKeysTest, ANameTypedAgainAfterTheReEnterMessageRunsNothing) {
    const auto before = contents(tty());
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("wqueen\r");
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("fBEES.TXX\rBEES.TXT\r");
    ASSERT_TRUE(term.wait_for("unable to validate filename BEES.TXX ... please re-enter\r\n"));
    std::size_t mark = term.seen();
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    std::string after = term.screen().substr(mark);
    EXPECT_TRUE(after.starts_with("\x1b[2J\x1b[H\x1b[32mFILES TO LOOK IN")) << visible(after);
    EXPECT_NE(after.find(menu_list("WORDS TO LOOK FOR", {"queen"})), std::string::npos) << visible(after);
    EXPECT_TRUE(after.ends_with(std::string(kMenuEnd) + kQuit)) << visible(after);
    EXPECT_TRUE(contents(tty()) == before);
}

// Every way out hands the shell a clean line in its own colours, after the faithful last bytes.
struct TheWayOutResetsColoursOnAFreshLineCase {
    const char* name;
    std::string keys;
    std::string shown;   // waited for before the last key
    std::string last;
    int status;
    std::string end;     // the screen's last bytes
};
const TheWayOutResetsColoursOnAFreshLineCase kTheWayOutResetsColoursOnAFreshLineCases[] = {
    {"q", "", "", "q", 0, std::string(" q-quit          \r\n\x1b[35m") + kQuit},
    {"Ctrl-C in a word", "wque", "que", "\x03", 130, "\r\nenter word to add\r\nque\x1b[0m\r\n"},
    {"Ctrl-D at a key", "", "", "\x04", 0, " q-quit          \r\n\x1b[35m\x1b[39m\x1b[0m"},
    {"a fatal exit: L without a note file", "", "", "L", 5,
     "\x1b[35mLunable to open note file \r\n\x1b[0m"},
};

class TheWayOutResetsColoursOnAFreshLine : public TerminalKeysTest,
                                           public ::testing::WithParamInterface<TheWayOutResetsColoursOnAFreshLineCase> {};

TEST_P(TheWayOutResetsColoursOnAFreshLine, Row) {
    const TheWayOutResetsColoursOnAFreshLineCase& c = GetParam();
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd)) << c.name;
    term.type(c.keys);
    ASSERT_TRUE(term.wait_for(c.shown)) << c.name;
    term.type(c.last);
    EXPECT_EQ(term.wait_exit(), c.status) << c.name;
    EXPECT_TRUE(term.screen().ends_with(c.end)) << c.name << ": " << visible(tail(term.screen(), 80));
    EXPECT_TRUE(term.modes_restored()) << c.name;
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, TheWayOutResetsColoursOnAFreshLine,
                         ::testing::ValuesIn(kTheWayOutResetsColoursOnAFreshLineCases),
                         row_name<TheWayOutResetsColoursOnAFreshLineCase>);

// Ctrl-Z and fg: the main menu is drawn again; at any other prompt its line and what was typed.
struct ContinuedAfterCtrlZTheScreenIsWrittenAgainCase {
    const char* name;
    std::string keys;
    std::string shown;     // waited for before Ctrl-Z
    std::string again;     // what follows the colour reset of the suspension
    std::string finish;    // keys that end the prompt and the program
    std::string then;      // shown after them
};
const ContinuedAfterCtrlZTheScreenIsWrittenAgainCase kContinuedAfterCtrlZTheScreenIsWrittenAgainCases[] = {
    {"at the main menu", "", "", "\x1b[2J\x1b[H\x1b[32mFILES TO LOOK IN", "q", kQuit},
    {"in a word", "wque", "que", "\x1b[35menter word to add\r\nque", "en\rq",
     menu_list("WORDS TO LOOK FOR", {"queen"})},
    {"at the hit prompt", "fBEES.TXT\rwqueen\rg", kHitPrompt, std::string("\x1b[35m") + kHitPrompt, "aq",
     "a\x1b[2J\x1b[H"},
};

class ContinuedAfterCtrlZTheScreenIsWrittenAgain : public TerminalKeysTest,
                                                   public ::testing::WithParamInterface<ContinuedAfterCtrlZTheScreenIsWrittenAgainCase> {};

TEST_P(ContinuedAfterCtrlZTheScreenIsWrittenAgain, Row) {
    const ContinuedAfterCtrlZTheScreenIsWrittenAgainCase& c = GetParam();
    Terminal term(tty());
    ASSERT_TRUE(term.wait_for(kMenuEnd)) << c.name;
    term.type(c.keys);
    ASSERT_TRUE(term.wait_for(c.shown)) << c.name;
    std::size_t mark = term.seen();   // nothing is written after it until Ctrl-Z
    ASSERT_TRUE(term.reaches_key_mode());
    term.type("\x1a");
    ASSERT_TRUE(term.wait_state('T')) << c.name;
    EXPECT_TRUE(term.modes_restored()) << c.name << ": suspended with the terminal given back";
    kill(term.program(), SIGCONT);   // what `fg` sends
    ASSERT_TRUE(term.wait_for(c.again)) << c.name << ": " << visible(tail(term.screen(), 200));
    EXPECT_BYTES("\x1b[0m" + c.again, term.screen().substr(mark, 4 + c.again.size())) << c.name;
    term.type(c.finish);
    EXPECT_EQ(term.wait_exit(), 0) << c.name;
    EXPECT_NE(term.screen().find(c.then, mark), std::string::npos) << c.name << ": " << visible(term.screen().substr(mark));
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, ContinuedAfterCtrlZTheScreenIsWrittenAgain,
                         ::testing::ValuesIn(kContinuedAfterCtrlZTheScreenIsWrittenAgainCases),
                         row_name<ContinuedAfterCtrlZTheScreenIsWrittenAgainCase>);

// The keys of an automatic search, pasted.
const std::string kSearchPaste = "fBEES.TXT\rwqueen\ragq";

// NO_COLOR and TERM=dumb change the screen only, never a file; --version answers on the terminal.
struct EnvironmentAndArgumentsCase {
    const char* name;
    Terminal::Environment environment;
    std::vector<std::string> arguments;
    std::string keys;
    std::string must;        // on the screen
    std::string must_not;    // nowhere on the screen
    std::string end;
};
const EnvironmentAndArgumentsCase kEnvironmentAndArgumentsCases[] = {
    {"colours", {}, {}, kSearchPaste, "\x1b[2J\x1b[H\x1b[32mFILES TO LOOK IN\x1b[39m", "\x1b[2J\x1b[32m", kQuit},
    {"NO_COLOR", {{"NO_COLOR", "1"}}, {}, kSearchPaste, "\x1b[2J\x1b[HFILES TO LOOK IN\r\n", "\x1b[3",
     " q-quit          \r\nq\x1b[0m\r\n"},
    {"NO_COLOR empty", {{"NO_COLOR", ""}}, {}, kSearchPaste, "\x1b[32mFILES", "\x1b[2J\x1b[32m", kQuit},
    {"TERM=dumb", {{"TERM", "dumb"}}, {}, kSearchPaste, "\r\nFILES TO LOOK IN\r\n", "\x1b", " q-quit          \r\nq\r\n"},
    {"--version", {}, {"--version"}, "", "mirdan 2.00E\r\nbuild " MIRDAN_VERSION "\r\n", "\x1b",
     "build " MIRDAN_VERSION "\r\n"},
};

class EnvironmentAndArguments : public TerminalKeysTest,
                                public ::testing::WithParamInterface<EnvironmentAndArgumentsCase> {};

TEST_P(EnvironmentAndArguments, Row) {
    const EnvironmentAndArgumentsCase& c = GetParam();
    ASSERT_EQ(run_piped_in(pipe_dir(), "fBEES.TXT\nwqueen\nagq"), 0);
    fs::remove("tty/BEES.HSH");
    Terminal term(tty(), c.environment, c.arguments);
    ASSERT_TRUE(term.wait_for(c.must)) << c.name << ": " << visible(tail(term.screen(), 200));
    term.type(c.keys);
    EXPECT_EQ(term.wait_exit(), 0) << c.name;
    EXPECT_EQ(term.screen().find(c.must_not), std::string::npos) << c.name << ": " << visible(term.screen());
    EXPECT_TRUE(term.screen().ends_with(c.end)) << c.name << ": " << visible(tail(term.screen(), 80));
    EXPECT_TRUE(term.modes_restored()) << c.name;
    if (!c.keys.empty()) {
        EXPECT_TRUE(contents(tty()) == contents(pipe_dir())) << c.name;
    }
}
INSTANTIATE_TEST_SUITE_P(TerminalKeys, EnvironmentAndArguments,
                         ::testing::ValuesIn(kEnvironmentAndArgumentsCases),
                         row_name<EnvironmentAndArgumentsCase>);

// Keys from the terminal, output into a file: the file gets the bytes of the same keys from a
// pipe, and what is typed on a line is shown on the terminal alone.
TEST_F(TerminalKeysTest, WithOutputRedirectedTheFileGetsWhatAPipeGets) {
    std::string piped_output = dir() + "/piped.out";
    {
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            close(in[1]);
            int out = open(piped_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            if (chdir(pipe_dir().c_str()) != 0) _exit(98);
            execl(MIRDAN_BINARY, "mirdan", static_cast<char*>(nullptr));
            _exit(99);
        }
        close(in[0]);
        ASSERT_EQ(write(in[1], "wqueen\nq", 8), 8);
        close(in[1]);
        waitpid(pid, nullptr, 0);
    }
    Terminal term(tty(), {}, {}, dir() + "/tty.out");
    ASSERT_TRUE(term.reaches_key_mode());
    term.type("w");
    term.type("qeen\x1b[D\x1b[D\x1b[Du\r");
    ASSERT_TRUE(term.wait_for("qeen\b\b\bueen\b\b\been\r\n")) << visible(term.screen());
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_BYTES(read_file("piped.out"), read_file("tty.out"));
    EXPECT_BYTES("qeen\b\b\bueen\b\b\been\r\n", term.screen()) << "the terminal shows the line alone";
}

// The editor started from the text-file menu finds the terminal in the modes the shell gave,
// and MIRDAN's own mode is back when it ends.
TEST_F(TerminalKeysTest, AChildProgramGetsTheTerminalAsFound) {
    write_file("tty/editor.sh", "#!/bin/sh\nstty -a > MODES.OUT\n");
    fs::permissions("tty/editor.sh", fs::perms::owner_all);
    Terminal term(tty(), {{"VISUAL", tty() + "/editor.sh"}});
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type("$2");
    ASSERT_TRUE(term.wait_for("enter name of file to edit\r\n"));
    term.type("BEES.TXT\r");
    ASSERT_TRUE(term.wait_for("  R-RETURN to MIRDAN\r\n")) << "the menu again after the editor";
    EXPECT_TRUE(term.reaches_key_mode());
    term.type("rq");
    EXPECT_EQ(term.wait_exit(), 0);
    std::string modes = read_file("tty/MODES.OUT");
    for (const char* mode : {" icanon", " echo ", " icrnl"})
        EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in " << modes;
}

}  // namespace

