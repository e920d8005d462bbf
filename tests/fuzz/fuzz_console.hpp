// The console of the fuzz targets that drive commands: it replays the input bytes, keeps the
// output (a target may look at it) and takes no time over pauses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/console.hpp"

namespace mirdan::fuzz {

class FuzzConsole : public terminal::ByteConsole {
public:
    explicit FuzzConsole(std::string_view input) : input_(input) {}
    std::string output;

protected:
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, terminal::InputMode mode) override;
    void write_output(std::string_view bytes) override;
    void pause_device() override {}

private:
    std::string_view input_;
};

}  // namespace mirdan::fuzz
