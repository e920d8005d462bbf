// The bytes of a terminal from a script, for the tests of the key decoder and the line editor.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "terminal/key_decoder.hpp"

namespace mirdan::terminal {

// 0xFF in a script stands for a moment with nothing typed: a read waiting with a timeout times
// out there (a read without one skips it).
class ScriptedBytes : public ByteSource {
public:
    explicit ScriptedBytes(std::string script) : script_(std::move(script)) {}
    int next_byte(int timeout_ms) override {
        while (pos_ < script_.size() && script_[pos_] == '\xff') {
            ++pos_;
            if (timeout_ms >= 0) return kTimedOut;
        }
        if (pos_ == script_.size()) return kEnd;
        return static_cast<unsigned char>(script_[pos_++]);
    }

private:
    std::string script_;
    std::size_t pos_ = 0;
};

}  // namespace mirdan::terminal
