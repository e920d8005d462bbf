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

// The length of the run from p that holds none of '.', CR, LF and 0x1A, at most max bytes.
std::size_t plain_run(const unsigned char* p, std::size_t max) {
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i period = _mm_set1_epi8('.');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eof = _mm_set1_epi8(0x1A);
    for (; k + 16 <= max; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, period), _mm_cmpeq_epi8(v, cr)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, eof)));
        if (int mask = _mm_movemask_epi8(hit)) {
            return k + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        }
    }
#endif
    while (k < max && p[k] != '.' && p[k] != '\r' && p[k] != '\n' && p[k] != 0x1A) ++k;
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
        // Plain bytes are stored as they are; each run ends at a byte that a rule is about.
        std::size_t run = plain_run(text.data() + p, std::min(SentenceBuffer::kLimit - n, size - p));
        std::memcpy(bytes + n, text.data() + p, run);
        n += run;
        p += run;
        if (n == SentenceBuffer::kLimit || p == size) break;
        unsigned char c = text[p++];
        buffer.ends_at_period = c == '.';
        if (c == '.' || c == 0x1A) break;
        if (c == '\r' && p < size && text[p] == '\n') c = text[p++];   // CR LF is one line feed
        bytes[n++] = c == '\n' ? ' ' : static_cast<char>(c);       // a lone CR stays
    }
    bytes[n++] = '.';
    buffer.length = n;
    return n;
}

}  // namespace mirdan::search
