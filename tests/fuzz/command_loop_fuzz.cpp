// The whole command loop fed arbitrary key and line bytes, in a scratch directory with a small
// corpus: it ends (the end of input ends it), never crashes, and every file it leaves parses.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "fuzz/fuzz_console.hpp"
#include "fuzz/fuzz_support.hpp"
#include "support/file_formats.hpp"

using mirdan::base::EndOfInput;
using mirdan::base::FileName;
using mirdan::base::ProgramExit;
using mirdan::terminal::InputMode;

using namespace mirdan;
using namespace mirdan::command_loop;

namespace {

const char* kCorpus[][2] = {
    {"A.TXT", "The queen lays eggs. Workers feed the larvae.\r\nDrones mate with a queen.\r\n"},
    {"B.TXT", "Bees dance. The dance tells where the flowers are. Honey is stored in wax cells.\n"},
    {"ASSOC.TXT", "queen honey flowers\n"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("EDITOR", "true", 1);   // the text-file menu must not wait for a real editor
    unsetenv("VISUAL");
    return 0;
}

// Notes every name the run gives the note file and the save file, at each command key: a
// user may point either at any file, which then holds what the user asked for.
class NameWatchingConsole : public fuzz::FuzzConsole {
public:
    NameWatchingConsole(std::string_view input, const RunState& state)
        : FuzzConsole(input), state_(state) {}
    std::string names_in_use = "A.TXT B.TXT ASSOC.TXT";

protected:
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) override {
        for (const FileName* name : {&state_.search.names.note_file, &state_.save_file}) {
            if (name->view() != "$AVE-1T.---" && name->view() != "$AVE-1T.TMP") {
                names_in_use += ' ';
                names_in_use += name->view();
            }
        }
        (void)capacity;
        return FuzzConsole::fill_input(buf, 1, mode);   // one byte a time: every key is seen here
    }

private:
    const RunState& state_;
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 2048) return 0;
    fuzz::enter_scratch_directory();
    for (auto& file : kCorpus) fuzz::write_bytes(file[0], file[1]);
    RunState state;
    NameWatchingConsole console(std::string_view(reinterpret_cast<const char*>(bytes), size), state);
    try {
        run_command_loop(console, state);
    } catch (const EndOfInput&) {
    } catch (const ProgramExit&) {
    }
    std::string bad = testing::first_malformed_file("$AVE-1T.---", "$AVE-1T.TMP", console.names_in_use);
    if (!bad.empty()) {
        std::fprintf(stderr, "malformed: %s (names in use: %s)\n", bad.c_str(), console.names_in_use.c_str());
        fuzz::fail("every file left parses in its format");
    }
    return 0;
}
