// The sentence reader. It stops at a period, after 500 characters, or at the end of the text,
// and never stores a byte the text does not hold.
#include "search/sentence_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirdan::search {

using files::File;

std::size_t read_sentence(File& text, std::int32_t position, SentenceBuffer& buffer) {
    buffer.length = 0;
    buffer.ends_at_period = false;
    if (position < 0) return 0;
    text.seek(position);
    // The end of the text closes the sentence as its period would.
    char* bytes = buffer.bytes.data();
    std::size_t n = text.get_until(bytes, SentenceBuffer::kLimit, '.', &buffer.ends_at_period);
    // Line feeds are stored as spaces.
    for (char* lf = bytes; (lf = static_cast<char*>(std::memchr(lf, '\n', bytes + n - lf)));) {
        *lf = ' ';
    }
    buffer.bytes[n++] = '.';
    buffer.length = n;
    return n;
}

namespace {

// Copies the run from `from` that holds none of '.', CR and 0x1A, at most max bytes, to `to`
// with its line feeds as spaces; returns its length. Sixteen bytes go at a time while max
// allows them: a store may reach past the run's end, never past max.
std::size_t copy_plain_run(const unsigned char* from, std::size_t max, char* to) {
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i period = _mm_set1_epi8('.');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eof = _mm_set1_epi8(0x1A);
    const __m128i lf_to_space = _mm_set1_epi8('\n' ^ ' ');
    for (; k + 16 <= max; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, period), _mm_cmpeq_epi8(v, cr)),
                                    _mm_cmpeq_epi8(v, eof));
        v = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, lf), lf_to_space));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), v);
        if (int mask = _mm_movemask_epi8(stop)) {
            return k + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        }
    }
#endif
    for (; k < max; ++k) {
        const unsigned char c = from[k];
        if (c == '.' || c == '\r' || c == 0x1A) break;
        to[k] = c == '\n' ? ' ' : static_cast<char>(c);
    }
    return k;
}

}  // namespace

std::size_t read_sentence(std::span<const unsigned char> text, std::int32_t position,
                          SentenceBuffer& buffer) {
    buffer.length = 0;
    buffer.ends_at_period = false;
    if (position < 0) return 0;
    char* bytes = buffer.bytes.data();
    std::size_t n = 0;
    const std::size_t size = text.size();
    std::size_t p = static_cast<std::size_t>(position);
    while (n < SentenceBuffer::kLimit && p < size) {
        // Runs are stored with line feeds as spaces; each ends at a byte that another rule is
        // about.
        const std::size_t run =
            copy_plain_run(text.data() + p, std::min(SentenceBuffer::kLimit - n, size - p), bytes + n);
        n += run;
        p += run;
        if (n == SentenceBuffer::kLimit || p == size) break;
        unsigned char c = text[p++];
        if (c == '.') {
            buffer.ends_at_period = true;
            break;
        }
        if (c == 0x1A) break;
        // A CR: with a line feed after it the pair is one line feed, alone it stays.
        if (p < size && text[p] == '\n') {
            ++p;
            c = ' ';
        }
        bytes[n++] = static_cast<char>(c);
    }
    bytes[n++] = '.';
    buffer.length = n;
    return n;
}

}  // namespace mirdan::search
