// The line builder that writes the per-hit lines: the same bytes as the printf formats it
// replaces.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <string>

#include "base/format.hpp"

namespace mirdan::base {
namespace {

TEST(LineBuilder, HexIsWhatPercentLxGives) {
    const unsigned long values[] = {0, 1, 9, 0xa, 0xf, 0x10, 0xfee, 0x1d27, 0xffffff, 0x1000000,
                                    ULONG_MAX};
    for (unsigned long v : values) {
        std::array<char, 32> expected;
        std::snprintf(expected.data(), expected.size(), "%lx", v);
        std::array<char, 32> line;
        EXPECT_EQ(LineBuilder(line.data(), line.size()).hex(v).view(), expected.data()) << v;
    }
}

TEST(LineBuilder, PiecesFollowEachOtherAndAreCutToFit) {
    std::array<char, 12> line;
    EXPECT_EQ(LineBuilder(line.data(), line.size()).text(" T01.TXT ").hex(0x2be4).text(" \n").view(),
              " T01.TXT 2be");
    EXPECT_EQ(LineBuilder(line.data(), 0).text("x").hex(1).view(), "");
}

}  // namespace
}  // namespace mirdan::base
