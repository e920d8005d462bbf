// Keys typed at random: plausible commands and answers mixed with stray bytes, from fixed seeds,
// in a directory with a small corpus. After every byte read, every working file parses in its
// format and the user's texts are untouched unless the walk named them; the lists never grow
// past their capacity. A run that ends (Q, or a fatal error) is followed by a fresh start on
// the rest of the keys, as the user would start the program again.
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "support/file_formats.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {

using base::EndOfInput;
using base::ProgramExit;
using terminal::AnswerKind;
using terminal::InputMode;

namespace {

using testing::exists;
using testing::read_file;
using testing::ScopedVariable;
using testing::write_file;

struct TextFile {
    const char* name;
    const char* content;
};

const TextFile kCorpus[] = {
    {"A.TXT", "The queen lays eggs. Workers feed the larvae.\r\nDrones mate with a queen in flight.\r\n"},
    {"B.TXT", "Bees dance. The dance tells where the flowers are.\nHoney is stored in wax cells.\n"},
    {"C.TXT", "Flowers give nectar; bees make honey of it. A hive holds one queen and many workers.\x1a"},
    {"ASSOC.TXT", "queen honey flowers dance\n"},
};

// What a user might type at any prompt, and now and then a byte of anything.
const char* const kSnippets[] = {
    "wqueen\n", "wqueen\n", "whoney\n", "fA.TXT\n", "fB.TXT\n", "g", "g", "y", "y", "wbees\n", "wthe\n", "wdance\n", "wextraordinarilylongwordthatiscut\n",
    "w\n\nflowers\n", "fA.TXT\n", "fB.TXT\n", "fc.txt\n", "fLOOK.AT\n", "fmissing.txt\n",
    "fno/dir/x\n", "g", "g", "g", "cA.TXT\n", "cB.TXT\n", "cmissing\nB.TXT\n", "m", "m", "a", "s",
    "*", "l", "L", "y", "y", "y", "s", "s", "A", "t", "v", "d", "c", "r", "R", "T", "V", "D", "C",
    "@+ASSOC.TXT\n", "@=B.TXT\n", "@a", "@r", "@x", "$1NEW.TXT\n", "$2A.TXT\n", "$3C.TXT\n", "$4",
    "$r", "$z", "nNOTES.TXT\nSAVE.TXT\n", "n\n\n", "n   \nA.TXT\n", "hA.TXT\n", "hmissing\n", "b",
    "q", "\n", " ", "\x1b", "\x04",
};

// Stand-ins for the editor and the directory listing, so a walk neither waits for a person nor
// writes to the test's output.
void write_stub(const std::string& path) {
    write_file(path, "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// Names compared as the file layer opens them: whole and without regard to case.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The names the walk itself has pointed the program at, each kept once.
class NameSet {
public:
    void add(std::string_view name) {
        if (!name.empty() && !contains(name)) names_.emplace_back(name);
    }
    bool contains(std::string_view name) const {
        for (const std::string& n : names_)
            if (same_name(n, name)) return true;
        return false;
    }
    // Blank-separated, as first_malformed_file takes the names it leaves alone.
    std::string joined() const {
        std::string all;
        for (const std::string& n : names_) all += n + ' ';
        return all;
    }

private:
    std::vector<std::string> names_;
};

// Delivers one byte per read and checks the directory before each: every key of the walk is
// seen here, between two commands or in the middle of one.
class WalkingConsole : public testing::ScriptedConsole {
public:
    explicit WalkingConsole(std::string keys) : ScriptedConsole(std::move(keys)) {}
    const RunState* state = nullptr;
    std::string first_fault;
    std::size_t reads = 0;

    // A name typed at the delete prompt of the text-file menu may take that text away.
    std::string read_token(std::size_t max, AnswerKind kind = AnswerKind::other) override {
        bool deleting = output().ends_with("enter name of file to delete\n");
        std::string token = ScriptedConsole::read_token(max, kind);
        if (deleting) deleted_.add(token);
        return token;
    }

protected:
    std::size_t fill_input(unsigned char* buf, std::size_t, InputMode mode) override {
        if (first_fault.empty()) check();
        ++reads;
        return ScriptedConsole::fill_input(buf, 1, mode);
    }

private:
    void check() {
        // A user may point the note file or the save file at any name, a text of the corpus
        // too; that file then holds what was asked for, so it is checked as the note file or
        // left alone from then on. Every other text keeps its bytes: the editor and the
        // listing are stand-ins that write nothing.
        named_.add(state->search.names.note_file.view());
        named_.add(state->save_file.view());
        std::string bad = testing::first_malformed_file(state->search.names.note_file.view(),
                                                        state->save_file.view(), named_.joined());
        if (!bad.empty()) first_fault = "malformed " + bad;
        for (const TextFile& file : kCorpus) {
            if (named_.contains(file.name)) continue;
            if (!exists(file.name)) {
                if (!deleted_.contains(file.name)) first_fault = std::string("lost ") + file.name;
            } else if (read_file(file.name) != file.content) {
                first_fault = std::string("changed ") + file.name;
            }
        }
        if (state->search.file_count > 30 || state->search.word_count > 30) first_fault = "list overflow";
        if (!first_fault.empty()) first_fault += " after " + std::to_string(reads) + " reads";
    }

    NameSet named_;     // note and save files, across every run of the walk
    NameSet deleted_;   // names given to the text-file menu's delete
};

std::string random_keys(unsigned seed, int snippets) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kSnippets) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string keys;
    for (int i = 0; i < snippets; ++i) {
        if (random() % 16 == 0) keys += static_cast<char>(byte(random));
        else keys += kSnippets[pick(random)];
    }
    return keys;
}

class RandomWalk : public testing::TempDirTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomWalk, EveryFileParsesAfterEveryKey) {
    ASSERT_EQ(mkdir("tools", 0755), 0);
    write_stub(dir() + "/tools/ed");
    write_stub(dir() + "/tools/ls");
    const std::string tools = dir() + "/tools";
    ScopedVariable path("PATH", tools.c_str());
    ScopedVariable visual("VISUAL", "ed");
    ASSERT_EQ(mkdir("work", 0755), 0);
    ASSERT_EQ(chdir("work"), 0);
    for (const TextFile& file : kCorpus) write_file(file.name, file.content);

    std::string keys = random_keys(GetParam(), 600);
    WalkingConsole console(keys);
    int runs = 0;
    while (console.unread() > 0 && console.first_fault.empty()) {
        RunState state;
        console.state = &state;
        ++runs;
        try {
            run_command_loop(console, state);
        } catch (const ProgramExit&) {
        } catch (const EndOfInput&) {
        }
    }
    EXPECT_EQ(console.first_fault, "") << "seed " << GetParam() << ", " << runs << " runs, keys:\n"
                                       << testing::visible(keys);
    ASSERT_EQ(chdir(".."), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace mirdan::command_loop
