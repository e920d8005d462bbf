// The sentence reader: a sentence from its offset to its full stop, from a stream or an image.
#include <gtest/gtest.h>

#include <cstdint>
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

class SentenceReader : public testing::TempDirTest {};

struct ReaderCase {
    const char* name;
    std::string text;   // as stored on disk
    // A byte offset into the stored text, so CR and LF count separately: in "Ab.\r\ncd." offset 4
    // is the LF, past its CR, and it still reads as one space.
    std::int32_t position;
    // Includes the closing period, so its size is also the count the reader must return: 501 for a
    // sentence cut at 500.
    std::string sentence;
};

TEST_F(SentenceReader, ReadsUpToThePeriodAndClosesWithOne) {
    const std::string long_text(600, 'x');
    // The expected period is added by the reader even where the text has none or the cut comes
    // first. A 0x1a ends the text only when the reading meets it; a start beyond it reads on. In
    // the last case the CR is byte kBufferSize - 1 and its LF byte kBufferSize, so the pair must
    // be joined over two buffer fills.
    const ReaderCase cases[] = {
        {"first sentence", "The cat sat. A dog ran.", 0, "The cat sat."},
        {"after a period", "The cat sat. A dog ran.", 12, " A dog ran."},
        {"after a line end", "The cat sat.\r\nA dog\r\nran.", 12, " A dog ran."},
        {"lone carriage return kept", "One\rtwo.", 0, "One\rtwo."},
        {"cut at 500", long_text + ".", 0, std::string(500, 'x') + "."},
        {"exactly 500", std::string(500, 'y') + ".", 0, std::string(500, 'y') + "."},
        {"end of text without period", "Tail words", 0, "Tail words."},
        {"end of text at 0x1a", "Tail\x1a words.", 0, "Tail."},
        {"at the end", "The end.", 8, "."},
        {"beyond the end", "The end.", 4000, "."},
        {"carriage return at the end", "Tail\r", 0, "Tail\r."},
        {"carriage return before 0x1a", "Tail\r\x1a\n.", 0, "Tail\r."},
        {"between CR and LF", "Ab.\r\ncd.", 4, " cd."},
        {"at a 0x1a", "Ab.\x1a cd.", 3, "."},
        {"past a 0x1a", "Ab.\x1a cd.", 4, " cd."},
        {"CR LF across the stream's block edge",
         std::string(File::kBufferSize - 2, 'z') + ".\r\nnext.", static_cast<std::int32_t>(File::kBufferSize - 1), " next."},
    };
    // The stream and an image of the same bytes read the same sentence.
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("t.txt", c.text);
        File text;
        ASSERT_TRUE(text.open("t.txt", FileMode::read, FileKind::text));
        SentenceBuffer buffer;
        EXPECT_EQ(read_sentence(text, c.position, buffer), c.sentence.size());
        EXPECT_BYTES(c.sentence, buffer.view());
        SentenceBuffer from_image;
        // The image holds the raw bytes, CR LF included, so here no text-mode stream has joined
        // the line ends beforehand. The span borrows c.text, which outlives it.
        auto image = std::span(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size());
        EXPECT_EQ(read_sentence(image, c.position, from_image), c.sentence.size());
        EXPECT_BYTES(c.sentence, from_image.view());
    }
}

TEST_F(SentenceReader, NegativePositionStoresNothingAndLeavesTheStream) {
    write_file("t.txt", "Abc. Def.");
    File text;
    ASSERT_TRUE(text.open("t.txt", FileMode::read, FileKind::text));
    // An offset that is neither the start nor the end of the nine bytes, so that any seek or read
    // would show in tell().
    text.seek(5);
    SentenceBuffer buffer;
    // A stale length, so that the zero below proves the reader reset it.
    buffer.length = 7;
    EXPECT_EQ(read_sentence(text, -1, buffer), 0u);
    EXPECT_EQ(buffer.length, 0u);
    EXPECT_EQ(text.tell(), 5);
}

}  // namespace
}  // namespace mirdan::search
