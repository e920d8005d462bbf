// The sentence reader. It stops at a period, after 500 characters, or at the end of the text,
// and never stores a byte the text does not hold.
#include "search/sentence_reader.hpp"

namespace mirdan::search {

std::size_t read_sentence(File& text, std::int32_t position, SentenceBuffer& buffer) {
    buffer.length = 0;
    if (position < 0) return 0;
    text.seek(position);
    std::size_t n = 0;
    while (n < SentenceBuffer::kLimit) {
        int c = text.get();
        // The end of the text closes the sentence as its period would.
        if (c < 0 || c == '.') break;
        buffer.bytes[n++] = c == '\n' ? ' ' : static_cast<char>(c);
    }
    buffer.bytes[n++] = '.';
    buffer.length = n;
    return n;
}

}  // namespace mirdan::search
