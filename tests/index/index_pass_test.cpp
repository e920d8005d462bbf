// The index pass held to the index as it is defined: the text read one character at a time in
// text mode, each word's pair and each sentence's marker written as the characters come. The
// cases put words, stop words, full stops and 0x1A at every place against the pass's 64-byte
// steps and the end of the text's image, with each classifier; and the classifier's own marks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/file.hpp"
#include "index/character_class.hpp"
#include "index/index_format.hpp"
#include "index/index_writer.hpp"
#include "index/signature.hpp"
#include "index/text_classifier.hpp"
#include "support/test_support.hpp"

namespace mirdan::index {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::bytes;
using mirdan::testing::read_file;
using mirdan::testing::write_file;

std::vector<ClassifierKind> kinds() {
    std::vector<ClassifierKind> all{ClassifierKind::portable};
    if (avx2_available()) all.push_back(ClassifierKind::avx2);
    return all;
}

const char* kind_name(ClassifierKind kind) {
    return kind == ClassifierKind::avx2 ? "avx2" : "portable";
}

// The index of the text file name, its characters read one at a time by the text-mode reader
// (a CR before an LF dropped, the text ended by 0x1A); the offset after a "." is the reader's
// place in the file.
std::string index_by_characters(const std::string& name) {
    File text;
    EXPECT_TRUE(text.open(name, FileMode::read, FileKind::text));
    std::string out;
    auto marker = [&](std::int32_t offset) {
        auto m = encode_marker(offset);
        out.append(m.data(), m.size());
    };
    marker(0);
    std::string word;   // the first 28 letters, upper-cased
    std::size_t count = 0;
    unsigned sum = 0;
    for (int c; (c = text.get()) >= 0;) {
        auto ch = static_cast<unsigned char>(c);
        if (is_letter(ch)) {
            ch = upper_case(ch);
            if (word.size() < 28) word.push_back(static_cast<char>(ch));
            ++count;
            sum += ch;
            continue;
        }
        if (count == 0) continue;
        if (count > 28 || !is_stop_word(word)) {
            out.push_back(word[0]);
            const unsigned length = static_cast<unsigned>(count & 0xFF);
            out.push_back(static_cast<char>(signature_byte(length, sum)));
        }
        word.clear();
        count = 0;
        sum = 0;
        if (ch == '.') {
            if (text.tell() >= kOffsetLimit) break;
            marker(static_cast<std::int32_t>(text.tell()));
        }
    }
    marker(kEndOffset);
    return out;
}

// The index the pass writes for the text file name with the classifier kind, and where it
// leaves the text.
struct Pass {
    std::string index;
    std::int64_t text_at = -1;
    bool cut_at_limit = false;
};

Pass index_by_pass(const std::string& name, ClassifierKind kind, std::int64_t offset_limit = kOffsetLimit) {
    File text;
    File out;
    EXPECT_TRUE(text.open(name, FileMode::read, FileKind::text));
    EXPECT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
    IndexBuild build = index_text_file(text, out, "T.HSH", kind, offset_limit);
    EXPECT_TRUE(build.index.is_open());
    return {read_file("T.HSH"), text.tell(), build.cut_at_limit};
}

// Texts of words drawn from pieces: stop words of every length and in every case, words one
// letter off a stop word, long words that run over 64 bytes, and every kind of separator.
std::string random_text(std::mt19937& rng, std::size_t size) {
    static const std::vector<std::string> pieces = {
        "a", "I", "of", "Is", "the", "THE", "Then", "their", "Though", "BECAUSE", "however",
        "Although", "ALTHOUGHS", "therefore", "THEREFORE", "Thereforx", "thereforex", "thes",
        "ab", "cat", "Dog", "x", "Q", "walked", "EVERYTHING", std::string(70, 'w'),
        "Therefore" + std::string(130, 'e'), " ", "  ", ".", ". ", "\r\n", "\r", "\n", ",",
        "3.14", "e.g.", "\x80", "\xff", "-", "'", "\x1b", "\x19", "\x9a", "\xae"};
    std::string text;
    while (text.size() < size) text += pieces[rng() % pieces.size()];
    text.resize(size);
    return text;
}

TEST(TextClassifier, BothMarkTheFullStopsAndTheEndOfFileBytes) {
    std::mt19937 rng(11);
    // The marked bytes and their neighbours, also with the top bit set.
    const std::string alphabet = ".\x1a-/\x19\x1b\x9a\xae\x2e\x2e\x1a a";
    for (int round = 0; round < 2000; ++round) {
        std::array<unsigned char, 64> chunk;
        for (auto& b : chunk) {
            b = static_cast<unsigned char>(round % 2 ? rng() : alphabet[rng() % alphabet.size()]);
        }
        std::uint64_t full_stops = 0;
        std::uint64_t eof = 0;
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            if (chunk[i] == '.') full_stops |= std::uint64_t{1} << i;
            if (chunk[i] == 0x1A) eof |= std::uint64_t{1} << i;
        }
        for (ClassifierKind kind : kinds()) {
            TextChunk got;
            classifier(kind)(chunk.data(), 0, got);
            ASSERT_EQ(got.full_stops, full_stops) << kind_name(kind) << ", round " << round;
            ASSERT_EQ(got.eof, eof) << kind_name(kind) << ", round " << round;
        }
    }
}

class IndexPassTest : public mirdan::testing::TempDirTest {};

// Every size from 1 to 300 bytes: the last word, stop word or "." of the text falls at every
// place against the 64-byte steps and the last 16 bytes of the image, which the pass reads from
// copies.
TEST_F(IndexPassTest, TextsOfEverySizeGiveTheIndexOfTheirCharacters) {
    std::mt19937 rng(5);
    for (std::size_t size = 1; size <= 300; ++size) {
        for (int variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE("size " + std::to_string(size) + ", variant " + std::to_string(variant));
            write_file("T.TXT", random_text(rng, size));
            const std::string expected = index_by_characters("T.TXT");
            for (ClassifierKind kind : kinds()) {
                SCOPED_TRACE(kind_name(kind));
                EXPECT_BYTES(expected, index_by_pass("T.TXT", kind).index);
            }
        }
    }
}

// A 0x1A ends the text wherever it falls: inside a word, after one, on a full stop's place, in
// the first bytes, among the last, and deep in a long text, at every place of a 64-byte step.
// The pass leaves the text at it.
TEST_F(IndexPassTest, TheEndOfFileByteEndsTheTextWhereverItFalls) {
    std::mt19937 rng(7);
    struct Text {
        std::string bytes;
        std::size_t from, to;   // the places the 0x1A is put at
    };
    const Text texts[] = {{random_text(rng, 400), 0, 400},
                          {random_text(rng, 100000), 70000, 70140}};
    for (const Text& t : texts) {
        for (std::size_t at = t.from; at < t.to; ++at) {
            SCOPED_TRACE("0x1A at " + std::to_string(at) + " of " + std::to_string(t.bytes.size()));
            std::string text = t.bytes;
            text[at] = '\x1a';
            write_file("T.TXT", text);
            const std::string expected = index_by_characters("T.TXT");
            for (ClassifierKind kind : kinds()) {
                SCOPED_TRACE(kind_name(kind));
                Pass pass = index_by_pass("T.TXT", kind);
                EXPECT_BYTES(expected, pass.index);
                EXPECT_EQ(pass.text_at, static_cast<std::int64_t>(at));
            }
        }
    }
}

// The notice about text past the offsets' limit looks for a word left out only up to the text's
// end: a word after a 0x1A is no word of the text. At the earlier versions' limit of 16 MiB, which
// the pass takes as it takes its own.
TEST_F(IndexPassTest, TheLimitNoticeLooksOnlyUpToTheEndOfFileByte) {
    struct Case {
        const char* name;
        std::string after;   // after a full stop that ends at exactly 16 MiB
        bool notice;
        std::int64_t text_at;   // where the pass leaves the text, from 16 MiB
    };
    const Case cases[] = {
        {"a word after the 0x1A", " \x1a Owl", false, 1},
        {"a word before the 0x1A", " Owl \x1a", true, 5},
        {"a word and no 0x1A", " Owl ", true, 5},
    };
    std::string text(static_cast<std::size_t>((1 << 24) - 8), ' ');
    text += "Cat ran.";   // its "." is byte 16 MiB - 1: the offset after it is 16 MiB
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("T.TXT", text + c.after);
        for (ClassifierKind kind : kinds()) {
            SCOPED_TRACE(kind_name(kind));
            Pass pass = index_by_pass("T.TXT", kind, kEarlierOffsetLimit);
            EXPECT_BYTES(bytes("00 00000000 4383 5213 00 ffffffff"), pass.index);
            EXPECT_EQ(pass.cut_at_limit, c.notice);
            EXPECT_EQ(pass.text_at, (1 << 24) + c.text_at);
        }
    }
}

}  // namespace
}  // namespace mirdan::index
