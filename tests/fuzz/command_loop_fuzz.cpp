// The whole command loop fed arbitrary key and line bytes, in a scratch directory with a small
// corpus: it ends (the end of input ends it), never crashes, and every file it leaves parses.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command_loop/command_loop.hpp"
#include "fuzz_support.hpp"
#include "platform/program_exit.hpp"

using namespace mirdan;

namespace {

// Sentence indexes and the results index: records up to an end marker that ends the file.
bool parses_as_index(std::string_view b) {
    std::size_t i = 0;
    while (i < b.size()) {
        if (b[i] == 0) {
            if (i + 5 > b.size()) return false;
            bool end = b.substr(i + 1, 4) == std::string_view("\xff\xff\xff\xff", 4);
            i += 5;
            if (end) return i == b.size();
        } else {
            i += 2;
        }
    }
    return false;
}

// Text the program wrote: every line feed has its carriage return.
bool parses_as_text(std::string_view b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r')) return false;
    }
    return true;
}

// Reference records: " name hex hex \r\n" lines.
bool parses_as_notes(std::string_view b) {
    while (!b.empty()) {
        std::size_t eol = b.find("\r\n");
        if (eol == std::string_view::npos) return false;
        std::string_view line = b.substr(0, eol);
        b.remove_prefix(eol + 2);
        if (line.size() < 7 || line[0] != ' ' || line.back() != ' ') return false;
        int fields = 0;
        for (std::size_t i = 1; i < line.size();) {
            std::size_t sp = line.find(' ', i);
            if (sp == i) return false;
            if (++fields > 1) {
                for (char c : line.substr(i, sp - i)) {
                    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
                }
            }
            i = sp + 1;
        }
        if (fields != 3) return false;
    }
    return true;
}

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 2048) return 0;
    fuzz::enter_scratch_directory();
    for (auto& file : kCorpus) fuzz::write_bytes(file[0], file[1]);
    fuzz::FuzzConsole console(std::string_view(reinterpret_cast<const char*>(bytes), size));
    RunState state;
    try {
        run_command_loop(console, state);
    } catch (const EndOfInput&) {
    } catch (const ProgramExit&) {
    }
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        std::string upper;
        for (char c : name) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        std::string content = fuzz::read_bytes(name);
        if (upper.ends_with(".HSH")) {
            fuzz::check(content.empty() || parses_as_index(content), "an index file parses");
        } else if (upper == "$AVE-1T.---") {
            fuzz::check(parses_as_notes(content), "the note file holds reference records");
        } else if (upper == "LOOK.AT" || upper == "LOOK.LAS" || upper == "$TEMP$.$-$" || upper == "$AVE-1T.TMP") {
            fuzz::check(parses_as_text(content), "result text has CR LF line ends");
        }
    }
    return 0;
}
