// Eight bytes as one little-endian word, for the loops that look at text and index bytes
// eight at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace mirdan::base {

inline std::uint64_t load8(const unsigned char* p) {
    std::uint64_t v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    }
    return v;
}

}  // namespace mirdan::base
