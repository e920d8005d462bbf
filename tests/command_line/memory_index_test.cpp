// The index kept in memory is the index the writer stores, byte for byte.
#include <gtest/gtest.h>

#include "command_line/command_line_fixture.hpp"
#include "command_line/memory_index.hpp"
#include "files/file.hpp"
#include "index/index_format.hpp"
#include "index/index_writer.hpp"

namespace mirdan::command_line {
namespace {

using files::File;
using files::FileKind;
using files::FileMode;
using testing::read_file;
using testing::write_file;

// Checks that memory_index gives the same bytes, and the same word on whether the text was cut, as
// the index writer does through files. expect_same_index sends one text both ways: stored_index
// writes it to T.TXT, has it indexed into T.HSH and reads that back, while memory_index works on
// the string's own bytes. The tests feed it short edge cases, licence texts and a text past the
// offset limit. The writer is the reference, so a change to its format needs the same change in
// memory_index.
class MemoryIndexTest : public testing::TempDirTest {
protected:
    // What the writer stores for text, and whether it said the text was cut.
    std::string stored_index(const std::string& text, bool& cut) {
        write_file("T.TXT", text);
        File in;
        File out;
        EXPECT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
        EXPECT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
        index::IndexBuild build = index::index_text_file(in, out, "T.HSH");
        cut = build.cut_at_limit;
        // Must come before the read below, or bytes not yet written out would be missing from the
        // result.
        build.index.close();
        return read_file("T.HSH");
    }
    void expect_same_index(const std::string& text) {
        bool cut = false;
        const std::string stored = stored_index(text, cut);
        // Only a view of text, which has to outlive the call to memory_index.
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const MemoryIndex memory = memory_index(std::span(bytes, text.size()));
        EXPECT_BYTES(stored, std::string(memory.bytes.begin(), memory.bytes.end()));
        EXPECT_EQ(memory.cut_at_limit, cut);
    }
};

TEST_F(MemoryIndexTest, TheIndexTheWriterStores) {
    const std::string long_word(300, 'q');
    const std::pair<const char*, std::string> cases[] = {
        {"two sentences", "The cat sat. A dog ran."},
        {"empty", ""},
        {"a last word without separator", "no period here"},
        {"stop words only", "It is. Cats run."},
        {"line ends of both kinds", "Bees fly.\r\nDrones\rmate.\nQueens lay."},
        {"0x1A ends the text", "Bees fly.\x1a Drones mate."},
        {"abbreviations and numbers", "See p.m. and 3.5 and e.g. this . that."},
        {"words past 15 letters", "internationalization abcdefghijklmnop abcdefghijklmnopq."},
        {"a word of 300 letters", "A " + long_word + ". " + long_word + "s end."},
        {"bytes past 0x7F", "caf\xc3\xa9 na\xefve don't."},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        expect_same_index(text);
    }
}

TEST_F(MemoryIndexTest, RealTexts) {
    int texts = 0;
    for (const char* licence : {"GPL-3", "Apache-2.0", "Artistic", "MPL-2.0", "GFDL-1.3"}) {
        const std::string text = read_file(std::string("/usr/share/common-licenses/") + licence);
        // A licence that is absent is passed over; the test counts as skipped only when none was
        // found.
        if (text.empty()) continue;
        SCOPED_TRACE(licence);
        expect_same_index(text);
        ++texts;
    }
    if (texts == 0) GTEST_SKIP() << "no licence texts on this system";
}

TEST_F(MemoryIndexTest, ATextPastWhatAnOffsetRecordsIsCutAsTheWriterCutsIt) {
    std::string text;
    // Each sentence is 26 bytes, so the text ends 100 to 125 bytes past the limit, with at least
    // three whole sentences beyond it.
    const std::string sentence = "Bees fly over the meadow.\n";
    while (text.size() < static_cast<std::size_t>(index::kOffsetLimit) + 100) text += sentence;
    expect_same_index(text);
}

}  // namespace
}  // namespace mirdan::command_line
