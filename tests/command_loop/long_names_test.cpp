// Names and words at the prompts' limits: cut at 49 bytes before a character the cut would
// split, from a pipe too, and a name the folder holds kept whole, whatever its length.
#include <string>

#include "command_loop/entry_prompts.hpp"
#include "command_loop/save_files.hpp"
#include "search/start_and_end.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {
namespace {

using testing::ScriptedConsole;
using testing::visible;
using testing::write_file;

// 48 ASCII bytes, then a two-byte character across the 49-byte cut.
const std::string kCrossingCut = std::string(48, 'a') + "\xd0\xb6" "bc";
// A name of 60 bytes.
const std::string kLong = std::string(56, 'L') + ".TXT";

class LongNamesTest : public testing::TempDirTest {};

TEST_F(LongNamesTest, WordsAndNamesAreCutBeforeACharacterTheCutWouldSplit) {
    {
        ScriptedConsole console(kCrossingCut + "\n");
        search::WordEntry word;
        word_entry(console, word);
        EXPECT_EQ(word.view(), std::string(48, 'a'));
    }
    {
        ScriptedConsole console(kCrossingCut + "\n");
        base::FileName name;
        EXPECT_EQ(file_entry(console, name), 0);
        EXPECT_EQ(name.view(), std::string(48, 'a'));
        EXPECT_EQ(visible(console.output()), visible("\nenter name of text file to use\nunable to validate filename " +
                                                     std::string(48, 'a') + " ... please re-enter\n"));
    }
    {
        // At a line prompt the character goes whole to the next read.
        ScriptedConsole console(kCrossingCut + "\nnote\n");
        RunState state;
        name_save_files(console, state);
        EXPECT_EQ(state.save_file.view(), std::string(48, 'a'));
        EXPECT_EQ(state.search.names.note_file.view(), "\xd0\xb6" "bc");
    }
}

TEST_F(LongNamesTest, ANameTheFolderHoldsIsKeptWholeWhateverItsLength) {
    write_file(kLong, "The queen.\r\n");
    {
        ScriptedConsole console(kLong + "\n");
        base::FileName name;
        EXPECT_EQ(file_entry(console, name), 1);
        EXPECT_EQ(name.view(), kLong);
    }
    {
        ScriptedConsole console(kLong + " more\n");
        search::SearchFileNames names;
        EXPECT_TRUE(search::name_cross_file(console, names));
        EXPECT_EQ(names.cross_file.view(), kLong);
        EXPECT_EQ(console.unread(), 0u);
    }
    {
        ScriptedConsole console(kLong + "\nnote\n");
        RunState state;
        name_save_files(console, state);
        EXPECT_EQ(state.save_file.view(), kLong);
        EXPECT_EQ(state.search.names.note_file.view(), "note");
    }
    {
        // A name the folder does not hold is cut as before, and refused.
        ScriptedConsole console(kLong + "X\n");
        base::FileName name;
        EXPECT_EQ(file_entry(console, name), 0);
        EXPECT_EQ(name.view(), kLong.substr(0, 49));
    }
}

}  // namespace
}  // namespace mirdan::command_loop
