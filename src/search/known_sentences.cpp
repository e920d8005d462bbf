// The known check: a lookup of the filled slots through their hash table, then a store with
// the wrap to slot 200 once slot 999 is taken.
#include "search/known_sentences.hpp"

#include <array>

#include "base/format.hpp"

namespace mirdan::search {

using base::format_to;
using terminal::Console;

namespace {
constexpr std::int16_t kLastSlot = KnownSentences::kSlots - 1;
// Slots 1 to 199 hold the first positions of a chain for good; filling starts over here.
constexpr std::int16_t kWrapSlot = 200;
}  // namespace

// The top bits of the position times 2^32 over the golden ratio: nearby positions spread.
std::size_t KnownSentences::hash(std::int32_t position) {
    return (static_cast<std::uint32_t>(position) * 2654435761u) >> (32 - kTableBits);
}

// The slot from 1 to count that holds position, or 0.
std::int16_t KnownSentences::find(std::int32_t position) const {
    for (std::size_t i = hash(position); table_[i] != 0; i = (i + 1) & kTableMask) {
        if (slots_[static_cast<std::size_t>(table_[i])] == position) return table_[i];
    }
    return 0;
}

void KnownSentences::enter(std::int16_t slot) {
    std::size_t i = hash(slots_[static_cast<std::size_t>(slot)]);
    while (table_[i] != 0) i = (i + 1) & kTableMask;
    table_[i] = slot;
}

void KnownSentences::clear() {
    count_ = 0;
    table_.fill(0);
}

bool KnownSentences::check(Console& console, std::int32_t position) {
    if (std::int16_t slot = check(position); slot > 0) {
        std::array<char, 24> text;
        console.write(format_to(text.data(), text.size(), "known(%d)", slot));
        return true;
    }
    return false;
}

std::int16_t KnownSentences::check(std::int32_t position) {
    if (std::int16_t slot = find(position); slot > 0) return slot;
    if (count_ < kLastSlot) {
        ++count_;
    } else {
        // Slots from 200 up leave the list until they are filled again.
        count_ = kWrapSlot;
        table_.fill(0);
        for (std::int16_t s = 1; s < kWrapSlot; ++s) enter(s);
    }
    slots_[static_cast<std::size_t>(count_)] = position;
    enter(count_);
    return 0;
}

}  // namespace mirdan::search
