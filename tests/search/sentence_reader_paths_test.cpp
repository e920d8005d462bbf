// The sentence reader's sixteen-byte copy and its byte-wise tail held to the reading rules
// applied one byte at a time: texts dense and sparse in periods, CRs, line feeds and 0x1A, read
// from every position, with sentences that end inside, at and past the edges of a block and at
// the 500-character cut.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>

#include "files/file.hpp"
#include "search/sentence_reader.hpp"
#include "support/test_support.hpp"

namespace mirdan::search {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using testing::write_file;

struct Read {
    std::string sentence;
    bool ends_at_period = false;
};

// The rules one byte at a time: 0x1A ends the text, CR LF is one line feed, a period ends the
// sentence unstored, a line feed is stored as a space, at most 500 are stored, one period closes.
Read read_by_the_rules(std::string_view text, std::int32_t position) {
    Read r;
    if (position < 0) return r;
    std::size_t p = static_cast<std::size_t>(position);
    while (r.sentence.size() < SentenceBuffer::kLimit && p < text.size()) {
        char c = text[p++];
        if (c == '\x1a') break;
        if (c == '\r' && p < text.size() && text[p] == '\n') c = text[p++];
        if (c == '.') {
            r.ends_at_period = true;
            break;
        }
        r.sentence += c == '\n' ? ' ' : c;
    }
    r.sentence += '.';
    return r;
}

class SentenceReaderPaths : public testing::TempDirTest {};

TEST_F(SentenceReaderPaths, TheBlockCopyReadsAsTheRulesDo) {
    std::mt19937 rng(4);
    // How often each byte that a rule is about comes: from every other byte to almost never.
    const unsigned kDensities[] = {2, 5, 17, 60, 400, 100000};
    for (unsigned density : kDensities) {
        for (int round = 0; round < 60; ++round) {
            const std::size_t length = rng() % 2 ? rng() % 80 : rng() % 1200;
            std::string text(length, 'a');
            for (char& c : text) {
                if (rng() % density == 0) {
                    c = "..\r\n\x1a\r"[rng() % 6];
                } else {
                    c = rng() % 8 == 0 ? ' ' : rng() % 20 == 0 ? '\n' : static_cast<char>('a' + rng() % 26);
                }
            }
            const auto image = std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
            const bool through_stream = round % 10 == 0;
            File stream;
            if (through_stream) {
                write_file("t.txt", text);
                ASSERT_TRUE(stream.open("t.txt", FileMode::read, FileKind::text));
            }
            for (std::int32_t position = -1; position <= static_cast<std::int32_t>(length) + 1; ++position) {
                SCOPED_TRACE("density " + std::to_string(density) + " length " + std::to_string(length) +
                             " position " + std::to_string(position));
                const Read want = read_by_the_rules(text, position);
                SentenceBuffer buffer;
                ASSERT_EQ(read_sentence(image, position, buffer), position < 0 ? 0 : want.sentence.size());
                ASSERT_EQ(buffer.view(), position < 0 ? "" : want.sentence);
                ASSERT_EQ(buffer.ends_at_period, want.ends_at_period);
                if (through_stream) {
                    SentenceBuffer from_stream;
                    ASSERT_EQ(read_sentence(stream, position, from_stream), buffer.length);
                    ASSERT_EQ(from_stream.view(), buffer.view());
                    ASSERT_EQ(from_stream.ends_at_period, buffer.ends_at_period);
                }
            }
        }
    }
}

}  // namespace
}  // namespace mirdan::search
