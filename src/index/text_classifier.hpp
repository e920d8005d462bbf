// The index writer's view of its text, 64 bytes at a time: which bytes are letters, which are
// full stops, which end the text (0x1A), and the running sum of the letters' low nibbles, from which a word's
// signature comes by subtraction.
// Two implementations give the same bits: an AVX2 one and a portable one; the writer takes the
// AVX2 one where the processor has it, so the binary runs on any x86-64 and builds elsewhere.
#pragma once

#include <array>
#include <cstdint>

namespace mirdan::index {

struct TextChunk {
    std::uint64_t letters = 0;      // bit i set when byte i is an ASCII letter
    std::uint64_t full_stops = 0;   // bit i set when byte i is "."
    std::uint64_t eof = 0;          // bit i set when byte i is 0x1A, which ends a text read as text
    // sums[i]: the carried sum plus the low nibbles of the letters among bytes 0 to i, mod 256.
    // The low nibble of a letter is that of its upper-case form, so a word's letter sum mod 16
    // is the difference of two entries.
    std::array<std::uint8_t, 64> sums{};
};

enum class ClassifierKind { portable, avx2 };

// Classifies the 64 bytes from bytes; carried is the running sum before them.
using Classifier = void (*)(const unsigned char* bytes, std::uint8_t carried, TextChunk& out);

bool avx2_available();
// The portable classifier, or the AVX2 one (only where avx2_available()).
Classifier classifier(ClassifierKind kind);
// The fastest this processor runs.
ClassifierKind best_classifier();

}  // namespace mirdan::index
