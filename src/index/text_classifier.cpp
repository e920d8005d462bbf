// The two classifiers. The AVX2 functions are compiled for AVX2 alone (a target attribute), and
// are only called after the processor has said it has it.
#include "index/text_classifier.hpp"

#include "platform/load8.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIRDAN_HAVE_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace mirdan::index {

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// 0x80 in each byte of w that is an ASCII letter, nothing elsewhere. Each byte is folded to
// lower case with its top bit dropped, so that adding to it never carries into the next byte;
// a letter is then at least 'a', below '{', and had its top bit clear.
constexpr std::uint64_t letter_bytes(std::uint64_t w) {
    std::uint64_t folded = (w | 0x20 * kEveryByte) & (0x7F * kEveryByte);
    std::uint64_t from_a = folded + (0x80 - 'a') * kEveryByte;
    std::uint64_t past_z = folded + (0x80 - 'z' - 1) * kEveryByte;
    return from_a & ~past_z & ~w & (0x80 * kEveryByte);
}

// 0x80 in each byte of w that is c, nothing elsewhere: the byte xor c is zero there, and only a
// zero byte with its top bit dropped gains no top bit from adding 0x7F.
constexpr std::uint64_t bytes_equal_to(std::uint64_t w, unsigned char c) {
    std::uint64_t x = w ^ (c * kEveryByte);
    std::uint64_t nonzero = ((x & (0x7F * kEveryByte)) + 0x7F * kEveryByte) | x;
    return ~nonzero & (0x80 * kEveryByte);
}

// The lowest bit of each of the eight bytes of v, gathered into eight bits in order: the
// multiply puts them into the top byte, and no two of its partial products meet.
constexpr std::uint64_t gather_low_bits(std::uint64_t v) { return (v * 0x0102040810204080ULL) >> 56; }

void classify_portable(const unsigned char* bytes, std::uint8_t carried, TextChunk& out) {
    std::uint64_t mask = 0;
    std::uint64_t full_stops = 0;
    std::uint64_t eofs = 0;
    std::uint8_t sum = carried;
    for (int k = 0; k < 8; ++k) {
        const std::uint64_t w = load8(bytes + 8 * k);
        std::uint64_t letters = letter_bytes(w) >> 7;   // 1 in each letter byte
        mask |= gather_low_bits(letters) << (8 * k);
        full_stops |= gather_low_bits(bytes_equal_to(w, '.') >> 7) << (8 * k);
        eofs |= gather_low_bits(bytes_equal_to(w, 0x1A) >> 7) << (8 * k);
        for (int i = 0; i < 8; ++i) {
            std::uint8_t nibble = bytes[8 * k + i] & 0x0F;
            sum = static_cast<std::uint8_t>(sum + (((letters >> (8 * i)) & 1) ? nibble : 0));
            out.sums[static_cast<std::size_t>(8 * k + i)] = sum;
        }
    }
    out.letters = mask;
    out.full_stops = full_stops;
    out.eof = eofs;
}

#if defined(MIRDAN_HAVE_AVX2_PATH)
__attribute__((target("avx2"))) void classify_avx2(const unsigned char* bytes,
                                                   std::uint8_t carried, TextChunk& out) {
    const __m256i to_lower = _mm256_set1_epi8(0x20);
    const __m256i a = _mm256_set1_epi8('a');
    const __m256i last = _mm256_set1_epi8(25);
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    const __m256i fifteens = _mm256_set1_epi8(15);
    const __m256i full_stop = _mm256_set1_epi8('.');
    const __m256i end_of_file = _mm256_set1_epi8(0x1A);
    __m256i carry = _mm256_set1_epi8(static_cast<char>(carried));
    std::uint64_t mask = 0;
    std::uint64_t full_stops = 0;
    std::uint64_t eofs = 0;
    for (int half = 0; half < 2; ++half) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * half));
        // A letter folded to lower case lies 0 to 25 above 'a', taken without sign.
        __m256i rel = _mm256_sub_epi8(_mm256_or_si256(v, to_lower), a);
        __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(rel, last), rel);
        mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(letter)))
                << (32 * half);
        full_stops |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                          _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, full_stop))))
                      << (32 * half);
        eofs |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, end_of_file))))
                << (32 * half);
        // Prefix sums of the letters' nibbles: within each 16-byte lane in four steps, then
        // the first lane's total into the second, then the carry.
        __m256i x = _mm256_and_si256(_mm256_and_si256(v, low_nibble), letter);
        x = _mm256_add_epi8(x, _mm256_slli_si256(x, 1));
        x = _mm256_add_epi8(x, _mm256_slli_si256(x, 2));
        x = _mm256_add_epi8(x, _mm256_slli_si256(x, 4));
        x = _mm256_add_epi8(x, _mm256_slli_si256(x, 8));
        __m256i lane_totals = _mm256_shuffle_epi8(x, fifteens);   // each lane's last byte
        x = _mm256_add_epi8(x, _mm256_permute2x128_si256(lane_totals, lane_totals, 0x08));
        x = _mm256_add_epi8(x, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.sums.data() + 32 * half), x);
        carry = _mm256_set1_epi8(static_cast<char>(out.sums[32 * half + 31]));
    }
    out.letters = mask;
    out.full_stops = full_stops;
    out.eof = eofs;
}
#endif

}  // namespace

bool avx2_available() {
#if defined(MIRDAN_HAVE_AVX2_PATH)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

Classifier classifier(ClassifierKind kind) {
#if defined(MIRDAN_HAVE_AVX2_PATH)
    if (kind == ClassifierKind::avx2) return classify_avx2;
#endif
    (void)kind;
    return classify_portable;
}

ClassifierKind best_classifier() {
    static const ClassifierKind best = avx2_available() ? ClassifierKind::avx2 : ClassifierKind::portable;
    return best;
}

}  // namespace mirdan::index
