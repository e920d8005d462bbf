// The names the text-file menu works on: the editor gets the folder's own name of the file it
// found, a file under the name in any case is there for create, and a text named like its own
// index (NOTES.HSH) is never removed as its index.
#include "os_services/text_file_menu.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::os_services {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedVariable;
using testing::ScriptedConsole;
using testing::write_file;

// A stand-in editor that logs its one argument and the bytes that file held when it started,
// then appends a line to it. The log line ends in "|".
class TextFileMenuNamesTest : public testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directory("tools");
        const std::string editor = dir() + "/tools/editor";
        write_file(editor,
                   "#!/bin/sh\n"
                   "log=\"" + dir() + "/tools/log\"\n"
                   "printf 'arg=%s found=' \"$1\" >> \"$log\"\n"
                   "if [ -f \"$1\" ]; then cat \"$1\" >> \"$log\"; else printf '(none)' >> \"$log\"; fi\n"
                   "printf '|\\n' >> \"$log\"\n"
                   "printf 'edited.\\n' >> \"$1\"\n");
        ASSERT_EQ(chmod(editor.c_str(), 0755), 0);
        visual_.emplace("VISUAL", nullptr);
        editor_.emplace("EDITOR", editor.c_str());
    }
    void TearDown() override {
        editor_.reset();
        visual_.reset();
        TempDirTest::TearDown();
    }

    std::string log() { return read_file("tools/log"); }

    // Every entry of the working directory but the tools, one "name=bytes" line each; a folder
    // as "name/", a symbolic link as "name->target".
    static std::string folder() {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(".")) {
            std::string name = entry.path().lexically_relative(".").string();
            if (name.starts_with("tools")) continue;
            if (entry.is_symlink()) entries[name] = std::string("->").append(fs::read_symlink(entry.path()).string());
            else if (entry.is_directory()) entries[name + "/"] = "";
            else entries[name] = std::string("=").append(read_file(name));
        }
        std::string shown;
        for (const auto& [name, value] : entries) shown += name + value + "|";
        return shown;
    }

private:
    std::optional<ScopedVariable> visual_;
    std::optional<ScopedVariable> editor_;
};

struct NameCase {
    const char* name;
    std::map<std::string, std::string> before;   // "name/" a folder, a value "->x" a link to x
    std::string keys;
    std::string said;                            // what follows the prompt
    std::string log;                             // the editor's log; empty when it must not run
    std::string after;                           // the folder as folder() shows it
};

TEST_F(TextFileMenuNamesTest, EachChoiceWorksOnTheFileTheFolderHolds) {
    const NameCase cases[] = {
        {"edit in another case: the editor gets the file's own name",
         {{"BEES.TXT", "bees fly.\n"}, {"BEES.HSH", "index"}}, "2bees.txt\n", "",
         "arg=BEES.TXT found=bees fly.\n|\n", "BEES.TXT=bees fly.\nedited.\n|"},
        {"edit a text named like its own index: kept for the editor",
         {{"NOTES.HSH", "my notes.\n"}}, "2notes.hsh\n", "",
         "arg=NOTES.HSH found=my notes.\n|\n", "NOTES.HSH=my notes.\nedited.\n|"},
        {"edit a text named like its own index, in a folder and another case",
         {{"sub/", ""}, {"sub/Notes.Hsh", "my notes.\n"}}, "2sub/NOTES.HSH\n", "",
         "arg=sub/Notes.Hsh found=my notes.\n|\n", "sub/|sub/Notes.Hsh=my notes.\nedited.\n|"},
        {"delete in another case: the file and its index",
         {{"BEES.TXT", "bees fly.\n"}, {"BEES.HSH", "index"}, {"ANTS.TXT", "ants.\n"}}, "3bees.txt\n", "", "",
         "ANTS.TXT=ants.\n|"},
        {"delete a text named like its own index: that file only",
         {{"NOTES.HSH", "my notes.\n"}, {"NOTES", "other.\n"}}, "3notes.hsh\n", "", "", "NOTES=other.\n|"},
        {"create over a link to nowhere in another case: the name is taken",
         {{"BEES.TXT", "->gone.txt"}, {"BEES.HSH", "index"}}, "1bees.txt\n", "file already exists\n", "",
         "BEES.HSH=index|BEES.TXT->gone.txt|"},
        {"create a new name: as typed, its index removed",
         {{"WASPS.HSH", "index"}}, "1Wasps.txt\n", "!\nEDLIN Wasps.txt\n", "arg=Wasps.txt found=(none)|\n",
         "Wasps.txt=edited.\n|"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(".")) {
            if (entry.path().filename() != "tools") left.push_back(entry.path());
        }
        for (const fs::path& path : left) fs::remove_all(path);
        fs::remove("tools/log");
        for (const auto& [name, bytes] : c.before) {
            if (name.ends_with("/")) fs::create_directory(name);
            else if (bytes.starts_with("->")) fs::create_symlink(bytes.substr(2), name);
            else write_file(name, bytes);
        }
        ScriptedConsole console(c.keys + "r");
        text_file_menu(console);
        const std::string prompt = c.keys[0] == '1'   ? "enter name of file to create\n"
                                   : c.keys[0] == '2' ? "enter name of file to edit\n"
                                                      : "enter name of file to delete\n";
        EXPECT_NE(console.output().find(std::string(1, c.keys[0]) + prompt + c.said + "\n  1-CREATE"),
                  std::string::npos)
            << testing::visible(console.output());
        EXPECT_BYTES(c.log, log());
        EXPECT_BYTES(c.after, folder());
    }
}

// A file that cannot be read is there all the same: create leaves it and its index alone.
TEST_F(TextFileMenuNamesTest, CreateOverAFileThatCannotBeReadSaysItExists) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    write_file("NOTES.HSH", "my notes.\n");
    ASSERT_EQ(chmod("NOTES.HSH", 0), 0);
    write_file("BEES.TXT", "bees fly.\n");
    ASSERT_EQ(chmod("BEES.TXT", 0), 0);
    write_file("BEES.HSH", "index");
    ScriptedConsole console("1notes.hsh\n1bees.txt\nr");
    text_file_menu(console);
    const std::string output = console.output();
    const std::string said = "create\nfile already exists\n";
    ASSERT_NE(output.find(said), std::string::npos) << testing::visible(output);
    EXPECT_NE(output.find(said, output.find(said) + said.size()), std::string::npos) << testing::visible(output);
    EXPECT_BYTES("", log());
    EXPECT_TRUE(testing::exists("NOTES.HSH"));
    EXPECT_TRUE(testing::exists("BEES.HSH"));
    EXPECT_FALSE(testing::exists("bees.txt"));
}

}  // namespace
}  // namespace mirdan::os_services
