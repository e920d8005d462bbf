// Esc leaves a line prompt on a real terminal (a pseudo-terminal): the command ends as if it had
// not been chosen, nothing it would change is changed, and the menu it was chosen from is drawn
// again. Each row waits for the text the program shows, never a clock; the rows run side by side.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "e2e/terminal_session.hpp"
#include "support/test_support.hpp"

namespace {

using mirdan::testing::kMenuEnd;
using mirdan::testing::read_file;
using mirdan::testing::tail;
using mirdan::testing::Terminal;
using mirdan::testing::visible;
using mirdan::testing::write_file;

struct LeaveCase {
    const char* name;
    const char* keys;       // the command and the answers before the prompt
    const char* prompt;     // the prompt Esc answers, once shown
    const char* typed;      // typed at it before Esc
    const char* menu_end;   // the menu drawn again after Esc
    const char* back;       // keys that leave a submenu for the main menu ("" at the main menu)
};

constexpr const char* kAssociationsEnd = "  r-RETURN to MIRDAN\r\n";
constexpr const char* kTextFilesEnd = "  R-RETURN to MIRDAN\r\n";

const LeaveCase kLeaveCases[] = {
    {"word", "w", "enter word to add\r\n", "que", kMenuEnd, ""},
    {"file", "f", "enter name of text file to use\r\n", "BEES", kMenuEnd, ""},
    {"save file name", "n", "subject area text\r\n", "new.sav", kMenuEnd, ""},
    {"note file name", "nnew.sav\r", "subject area references\r\n", "new.not", kMenuEnd, ""},
    {"cross file", "c", "enter crossfile name\r\n", "X.TX", kMenuEnd, ""},
    {"cross file again", "cNOPE\r", "please re-enter", "X.TX", kMenuEnd, ""},
    {"hash", "h", "enter name of text file to use\r\n", "BEES.TXT", kMenuEnd, ""},
    {"associations, accumulate", "@+", "associative elements\r\n", "X.TXT", kAssociationsEnd, "r"},
    {"associations, replace", "@=", "associative elements\r\n", "X.TXT", kAssociationsEnd, "r"},
    {"text file, create", "$1", "enter name of file to create\r\n", "NEW.TXT", kTextFilesEnd, "r"},
    {"text file, edit", "$2", "enter name of file to edit\r\n", "BEES.TXT", kTextFilesEnd, "r"},
    {"text file, delete", "$3", "enter name of file to delete\r\n", "BEES.TXT", kTextFilesEnd, "r"},
};

std::map<std::string, std::string> folder() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        files[entry.path().filename().string()] = read_file(entry.path().filename().string());
    }
    return files;
}

class TerminalLeave : public mirdan::testing::TempDirTest,
                      public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TerminalLeave, EscLeavesThePromptAndChangesNothing) {
    const LeaveCase& c = GetParam();
    write_file("BEES.TXT", "The queen lays eggs.\r\n");
    write_file("X.TXT", "Queen.\r\n");
    const auto before = folder();
    Terminal term(dir(), {{"VISUAL", "/bin/false"}, {"EDITOR", "/bin/false"}});
    ASSERT_TRUE(term.wait_for(kMenuEnd));
    term.type(c.keys);
    ASSERT_TRUE(term.wait_for(c.prompt)) << visible(tail(term.screen(), 300));
    term.type(c.typed);
    term.type("\x1b");
    ASSERT_TRUE(term.wait_for(c.menu_end)) << visible(tail(term.screen(), 300));
    if (*c.back) {
        term.type(c.back);
        ASSERT_TRUE(term.wait_for(kMenuEnd)) << visible(tail(term.screen(), 300));
    }
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    // The last menu shows the lists and names of the start, and the folder is as it was.
    const std::string screen = term.screen();
    const std::string last_menu = screen.substr(screen.rfind("FILES TO LOOK IN"));
    EXPECT_NE(last_menu.find("FILES TO LOOK IN\x1b[39m\r\n\r\n\x1b[32mWORDS TO LOOK FOR\x1b[39m\r\n\r\n"), std::string::npos)
        << visible(last_menu);
    EXPECT_NE(last_menu.find("SAVE FILE IS  \x1b[39m$AVE-1T.TMP\r\n"), std::string::npos) << visible(last_menu);
    EXPECT_NE(last_menu.find("NOTE FILE IS  \x1b[39m$AVE-1T.---\r\n"), std::string::npos) << visible(last_menu);
    EXPECT_NE(last_menu.find("ASSOCIATIONS  \x1b[39m**ANY**\r\n"), std::string::npos) << visible(last_menu);
    EXPECT_TRUE(folder() == before);
}

INSTANTIATE_TEST_SUITE_P(Prompts, TerminalLeave, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

}  // namespace
