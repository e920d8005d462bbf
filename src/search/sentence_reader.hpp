// Reading one sentence from a text for the hit review: up to its period, at most 500
// characters, line feeds stored as spaces, always closed with a period.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "files/file.hpp"

namespace mirdan::search {

struct SentenceBuffer {
    static constexpr std::size_t kLimit = 500;
    // The most bytes of a text that reading one sentence looks at: 500 characters of two
    // bytes each (CR LF pairs). One that ends at its period sooner looks at fewer.
    static constexpr std::size_t kTextBytesMost = 2 * kLimit;
    std::array<char, kLimit + 1> bytes{};   // not NUL-terminated
    std::size_t length = 0;
    // Whether the last period is the text's own. One added at 500 characters or at the end of
    // the text closes a sentence whose last word the index may not have as it is shown.
    bool ends_at_period = false;
    std::string_view view() const { return std::string_view(bytes.data(), length); }
};

// Fills buffer from position (0 to 501 bytes); a negative position stores nothing and
// leaves the stream alone.
std::size_t read_sentence(files::File& text, std::int32_t position, SentenceBuffer& buffer);
// The same from an image of the text's bytes as stored, with the text-mode rules of reading:
// a CR LF pair is one line feed, a lone CR stays, 0x1A ends the text wherever it is met.
std::size_t read_sentence(std::span<const unsigned char> text, std::int32_t position,
                          SentenceBuffer& buffer);

}  // namespace mirdan::search
