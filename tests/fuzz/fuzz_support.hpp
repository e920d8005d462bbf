// Shared by the fuzz targets: a private scratch directory, files from bytes, loud failures (the
// quiet console of the targets that drive commands is fuzz/fuzz_console.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirdan::fuzz {

// Changes into a scratch directory of this process (made once) and empties it.
void enter_scratch_directory();
void write_bytes(const std::string& name, std::string_view data);
std::string read_bytes(const std::string& name);

// Crashes loudly (libFuzzer records the input) when a property does not hold.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

}  // namespace mirdan::fuzz
