// The known-sentence list: positions already shown in this chain of searches, so that a
// sentence is offered once. Positions only, no file names: an offset seen in one file is
// known in every file.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console.hpp"

namespace mirdan::search {

class KnownSentences {
public:
    static constexpr int kSlots = 1000;   // slot 0 is never filled

    // True, after writing "known(%d)" with the lowest matching slot, when position is among
    // slots 1 to count. Otherwise stores it in the next slot (the thousandth new position
    // wraps to slot 200, so slots 1 to 199 are never overwritten) and returns false.
    bool check(Console& console, std::int32_t position);
    void clear() { count_ = 0; }
    std::int16_t count() const { return count_; }

private:
    std::int16_t find(std::int32_t position) const;

    std::array<std::int32_t, kSlots> slots_{};
    std::int16_t count_ = 0;
};

}  // namespace mirdan::search
