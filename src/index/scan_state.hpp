// The scan state: what the design's index scan keeps from one call to the next for the whole
// run, which the replay of a search leaves as those calls would have left it.
#pragma once

#include <array>
#include <cstdint>

namespace mirdan::index {

// Only the ring entry stored last is read back; a fresh index always starts with a marker, so it
// is stored before any hit.
struct ScanState {
    std::array<std::int32_t, 16> ring{};
    std::uint8_t ring_position = 0;
    std::int64_t sentence_start = 0;   // position of the current sentence's first pair
    // Just after the last hit while the scan that found it goes on from there, else -1. A hit
    // found before the next marker lies in the sentence collected at that last hit.
    std::int64_t after_hit = -1;
};

}  // namespace mirdan::index
