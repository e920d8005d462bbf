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

bool KnownSentences::check(Console& console, std::int32_t position) {
    for (std::int16_t i = 1; i <= count_; ++i) {
        if (slots_[static_cast<std::size_t>(i)] == position) {
            std::array<char, 24> text;
            console.write(format_to(text.data(), text.size(), "known(%d)", i));
            return true;
        }
    }
    count_ = count_ < kLastSlot ? static_cast<std::int16_t>(count_ + 1) : kWrapSlot;
    slots_[static_cast<std::size_t>(count_)] = position;
    return false;
}

}  // namespace mirdan::search
