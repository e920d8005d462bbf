// Shared by the fuzz targets: a private scratch directory, files from bytes, a quiet console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace mirdan::fuzz {

// Changes into a scratch directory of this process (made once) and empties it.
void enter_scratch_directory();
void write_bytes(const std::string& name, std::string_view data);
std::string read_bytes(const std::string& name);

// Replays input bytes; output is kept (tests may look at it), pauses take no time.
class FuzzConsole : public ByteConsole {
public:
    explicit FuzzConsole(std::string_view input) : input_(input) {}
    std::string output;

protected:
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) override;
    void write_output(std::string_view bytes) override;
    void pause_device() override {}

private:
    std::string_view input_;
};

// Crashes loudly (libFuzzer records the input) when a property does not hold.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

}  // namespace mirdan::fuzz
