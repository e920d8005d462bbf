// The two classifiers. The AVX2 functions are compiled for AVX2 alone (a target attribute), and
// are only called after the processor has said it has it.
#include "index/text_classifier.hpp"

#include "base/load8.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIRDAN_HAVE_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace mirdan::index {

using base::load8;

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
constexpr std::uint64_t gather_low_bits(std::uint64_t v) {
    return (v * 0x0102040810204080ULL) >> 56;
}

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
// The constants, as whole vectors in memory that the instructions read in place: built in the
// registers they cost more than the classifying at every call.
struct alignas(32) Vector {
    unsigned char bytes[32];
};
constexpr Vector every(unsigned char c) {
    Vector v{};
    for (unsigned char& b : v.bytes) b = c;
    return v;
}
constexpr Vector kToLower = every(0x20);
constexpr Vector kA = every('a');
constexpr Vector kLast = every(25);
constexpr Vector kLowNibble = every(0x0F);
constexpr Vector kFifteens = every(15);
constexpr Vector kFullStop = every('.');
constexpr Vector kEndOfFile = every(0x1A);

__attribute__((target("avx2"))) inline __m256i vector(const Vector& v) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(v.bytes));
}

__attribute__((target("avx2"))) inline std::uint64_t bits_of(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// 0xFF in each byte of v that is an ASCII letter: folded to lower case it lies 0 to 25 above
// 'a', taken without sign.
__attribute__((target("avx2"))) inline __m256i letters_of(__m256i v) {
    __m256i rel = _mm256_sub_epi8(_mm256_or_si256(v, vector(kToLower)), vector(kA));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(rel, vector(kLast)), rel);
}

// The prefix sums of the bytes of x within each 16-byte lane, in four steps.
__attribute__((target("avx2"))) inline __m256i lane_prefix_sums(__m256i x) {
    x = _mm256_add_epi8(x, _mm256_slli_si256(x, 1));
    x = _mm256_add_epi8(x, _mm256_slli_si256(x, 2));
    x = _mm256_add_epi8(x, _mm256_slli_si256(x, 4));
    return _mm256_add_epi8(x, _mm256_slli_si256(x, 8));
}

__attribute__((target("avx2"))) void classify_avx2(const unsigned char* bytes,
                                                   std::uint8_t carried, TextChunk& out) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    const __m256i letter0 = letters_of(v0);
    const __m256i letter1 = letters_of(v1);
    out.letters = bits_of(letter0, letter1);
    out.full_stops = bits_of(_mm256_cmpeq_epi8(v0, vector(kFullStop)),
                             _mm256_cmpeq_epi8(v1, vector(kFullStop)));
    out.eof = bits_of(_mm256_cmpeq_epi8(v0, vector(kEndOfFile)),
                      _mm256_cmpeq_epi8(v1, vector(kEndOfFile)));
    // The letters' nibbles summed within each lane of both halves at once; then each lane gets
    // the totals of the lanes before it, in registers, and all the carried sum.
    const __m256i nibble = vector(kLowNibble);
    __m256i x0 = lane_prefix_sums(_mm256_and_si256(_mm256_and_si256(v0, nibble), letter0));
    __m256i x1 = lane_prefix_sums(_mm256_and_si256(_mm256_and_si256(v1, nibble), letter1));
    const __m256i totals0 = _mm256_shuffle_epi8(x0, vector(kFifteens));   // each lane's last byte
    const __m256i totals1 = _mm256_shuffle_epi8(x1, vector(kFifteens));
    x0 = _mm256_add_epi8(x0, _mm256_permute2x128_si256(totals0, totals0, 0x08));   // [0, low]
    const __m256i first_half = _mm256_add_epi8(_mm256_permute2x128_si256(totals0, totals0, 0x00),
                                               _mm256_permute2x128_si256(totals0, totals0, 0x11));
    x1 = _mm256_add_epi8(x1, first_half);
    x1 = _mm256_add_epi8(x1, _mm256_permute2x128_si256(totals1, totals1, 0x08));   // [0, low]
    const __m256i carry = _mm256_set1_epi8(static_cast<char>(carried));
    auto* sums = reinterpret_cast<__m256i*>(out.sums.data());
    _mm256_storeu_si256(sums, _mm256_add_epi8(x0, carry));
    _mm256_storeu_si256(sums + 1, _mm256_add_epi8(x1, carry));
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
