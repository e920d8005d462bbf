// The sentence reader. It stops at a period, after 500 characters, or at the end of the text,
// and never stores a byte the text does not hold.
#include "search/sentence_reader.hpp"

#include <cstring>

namespace mirdan::search {

std::size_t read_sentence(File& text, std::int32_t position, SentenceBuffer& buffer) {
    buffer.length = 0;
    if (position < 0) return 0;
    text.seek(position);
    // The end of the text closes the sentence as its period would.
    char* bytes = buffer.bytes.data();
    std::size_t n = text.get_until(bytes, SentenceBuffer::kLimit, '.');
    // Line feeds are stored as spaces.
    for (char* lf = bytes; (lf = static_cast<char*>(std::memchr(lf, '\n', bytes + n - lf)));) {
        *lf = ' ';
    }
    buffer.bytes[n++] = '.';
    buffer.length = n;
    return n;
}

std::size_t read_sentence(std::span<const unsigned char> text, std::int32_t position,
                          SentenceBuffer& buffer) {
    buffer.length = 0;
    if (position < 0) return 0;
    char* bytes = buffer.bytes.data();
    std::size_t n = 0;
    const std::size_t size = text.size();
    std::size_t p = static_cast<std::size_t>(position);
    while (n < SentenceBuffer::kLimit && p < size) {
        unsigned char c = text[p++];
        if (c == '.' || c == 0x1A) break;
        if (c == '\r' && p < size && text[p] == '\n') c = text[p++];
        bytes[n++] = c == '\n' ? ' ' : static_cast<char>(c);
    }
    bytes[n++] = '.';
    buffer.length = n;
    return n;
}

}  // namespace mirdan::search
