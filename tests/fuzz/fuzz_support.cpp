/*
 * Gives a fuzz run a directory of its own, binary file access by name and a way to abort; relative
 * names land in that directory only after enter_scratch_directory has run.
 */
#include "fuzz/fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mirdan::fuzz {

void enter_scratch_directory() {
    static std::string dir = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/mirdan-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern then holds the real path.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    if (chdir(dir.c_str()) != 0) std::abort();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // With an error code remove_all does not throw; an entry that cannot be removed is left
        // behind.
        std::error_code ec;
        std::filesystem::remove_all(entry.path(), ec);
    }
}

void write_bytes(const std::string& name, std::string_view data) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string read_bytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void fail(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

}  // namespace mirdan::fuzz
