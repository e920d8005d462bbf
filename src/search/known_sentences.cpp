// The known check: a linear comparison over the filled slots, then a store with the wrap to
// slot 200 once slot 999 is taken.
#include "search/known_sentences.hpp"

#include <array>

#include "platform/format.hpp"

namespace mirdan::search {

namespace {
constexpr std::int16_t kLastSlot = KnownSentences::kSlots - 1;
// Slots 1 to 199 hold the first positions of a chain for good; filling starts over here.
constexpr std::int16_t kWrapSlot = 200;
}  // namespace

// The lowest slot from 1 to count that holds position, or 0. Blocks of eight slots are
// compared without an early exit, so that the compiler can compare them side by side.
std::int16_t KnownSentences::find(std::int32_t position) const {
    const std::int32_t* slots = slots_.data() + 1;
    const int n = count_;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        bool any = false;
        for (int k = 0; k < 8; ++k) any |= slots[i + k] == position;
        if (any) break;
    }
    for (; i < n; ++i) {
        if (slots[i] == position) return static_cast<std::int16_t>(i + 1);
    }
    return 0;
}

bool KnownSentences::check(Console& console, std::int32_t position) {
    if (std::int16_t slot = find(position); slot > 0) {
        std::array<char, 24> text;
        console.write(format_to(text.data(), text.size(), "known(%d)", slot));
        return true;
    }
    count_ = count_ < kLastSlot ? static_cast<std::int16_t>(count_ + 1) : kWrapSlot;
    slots_[static_cast<std::size_t>(count_)] = position;
    return false;
}

}  // namespace mirdan::search
