// The known-sentence list: positions already shown in this chain of searches, so that a
// sentence is offered once. Positions only, no file names: an offset seen in one file is
// known in every file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "terminal/console.hpp"

namespace mirdan::search {

class KnownSentences {
public:
    static constexpr int kSlots = 1000;   // slot 0 is never filled

    // True, after writing "known(%d)" with the lowest matching slot, when position is among
    // slots 1 to count. Otherwise stores it in the next slot (the thousandth new position
    // wraps to slot 200, so slots 1 to 199 are never overwritten) and returns false.
    bool check(terminal::Console& console, std::int32_t position);
    // The same without the writing: the lowest slot that holds position, or 0 after storing it.
    std::int16_t check(std::int32_t position);
    void clear();
    std::int16_t count() const { return count_; }

private:
    // Slots 1 to count never hold one position twice: a position is stored only when it is in
    // none of them. So the slot that holds a position is found through a hash table of the
    // slot numbers, with open addressing; 0 marks a free entry.
    static constexpr unsigned kTableBits = 11;   // 2048 entries for at most 999 slots
    static constexpr std::size_t kTableMask = (std::size_t{1} << kTableBits) - 1;
    static std::size_t hash(std::int32_t position);
    std::int16_t find(std::int32_t position) const;
    void enter(std::int16_t slot);

    std::array<std::int32_t, kSlots> slots_{};
    std::int16_t count_ = 0;
    std::array<std::int16_t, kTableMask + 1> table_{};
};

}  // namespace mirdan::search
