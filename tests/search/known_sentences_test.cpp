// The known check: each sentence position is reported once per search, by the list's slots.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "search/known_sentences.hpp"
#include "support/scripted_console.hpp"

namespace mirdan::search {
namespace {

using testing::ScriptedConsole;

TEST(KnownSentences, RepeatsAreReportedWithTheirLowestSlot) {
    ScriptedConsole console;
    KnownSentences known;
    EXPECT_FALSE(known.check(console, 250));
    EXPECT_FALSE(known.check(console, -1));   // the end marker is a position like any other
    EXPECT_FALSE(known.check(console, 0));
    EXPECT_EQ(console.take_output(), "");
    EXPECT_TRUE(known.check(console, -1));
    EXPECT_TRUE(known.check(console, 250));
    EXPECT_EQ(console.take_output(), "known(2)known(1)");
    EXPECT_EQ(known.count(), 3);
    known.clear();
    EXPECT_FALSE(known.check(console, 250));
    EXPECT_EQ(known.count(), 1);
}

TEST(KnownSentences, TheThousandthNewPositionWrapsToSlot200) {
    ScriptedConsole console;
    KnownSentences known;
    for (int i = 1; i <= 999; ++i) ASSERT_FALSE(known.check(console, i * 10));
    EXPECT_EQ(known.count(), 999);
    EXPECT_FALSE(known.check(console, 7));   // replaces slot 200 (position 2000)
    EXPECT_EQ(known.count(), 200);
    EXPECT_TRUE(known.check(console, 1990));   // slot 199 is kept
    EXPECT_TRUE(known.check(console, 7));
    EXPECT_EQ(console.take_output(), "known(199)known(200)");
    EXPECT_FALSE(known.check(console, 2000));   // overwritten
    EXPECT_FALSE(known.check(console, 5000));   // slot 500, above the count: not compared
    EXPECT_EQ(known.count(), 202);
    EXPECT_TRUE(known.check(console, 5000));
    EXPECT_EQ(console.take_output(), "known(202)");
}

// The list as the system defines it, searched slot by slot, against the lookup table, over a
// chain long enough to wrap several times, with repeats of recent, early and overwritten
// positions.
TEST(KnownSentences, AgreesWithASlotBySlotSearchOverLongChains) {
    std::array<std::int32_t, KnownSentences::kSlots> slots{};
    int count = 0;
    auto model_check = [&](std::int32_t position) {
        for (int s = 1; s <= count; ++s) {
            if (slots[static_cast<std::size_t>(s)] == position) return s;
        }
        count = count < KnownSentences::kSlots - 1 ? count + 1 : 200;
        slots[static_cast<std::size_t>(count)] = position;
        return 0;
    };
    ScriptedConsole console;
    KnownSentences known;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Positions from a small range repeat often; a few are -1, the end marker.
        std::int32_t position = (seed >> 8) % 8 == 0 ? -1 : static_cast<std::int32_t>((seed >> 12) % 3000);
        int slot = model_check(position);
        ASSERT_EQ(known.check(console, position), slot > 0) << "check " << i;
        ASSERT_EQ(console.take_output(), slot > 0 ? "known(" + std::to_string(slot) + ")" : "")
            << "check " << i;
        ASSERT_EQ(known.count(), count) << "check " << i;
    }
}

}  // namespace
}  // namespace mirdan::search
