// The two classifiers of the index writer, held to one oracle: the classified bits and sums of
// any 64 bytes, and the whole index of texts with every rule the writer applies, built with
// each classifier and compared with an index built character by character.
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

// Computes expected results with plain loops and holds each classifier to them at two levels. The
// first test feeds single 64-byte chunks to the classifier functions; the second runs
// index_text_file on whole texts and compares the file written with reference_index. Both take
// their classifiers from kinds(), which adds avx2 only where avx2_available() says so, so
// elsewhere portable is tested alone.
std::vector<ClassifierKind> kinds() {
    std::vector<ClassifierKind> all{ClassifierKind::portable};
    if (avx2_available()) all.push_back(ClassifierKind::avx2);
    return all;
}

// The index by the writer's rules, one character at a time.
std::string reference_index(std::string_view text) {
    std::string out;
    auto marker = [&](std::int32_t offset) {
        auto m = encode_marker(offset);
        out.append(m.data(), m.size());
    };
    marker(0);
    // The widths are part of the rule: the count wraps at 256 and the sum at 65536. For 300
    // letters q the count is 44 (0x2C) and the sum 24300, whose low four bits are 12, so the
    // signature byte is 0xEC.
    std::uint8_t count = 0;
    std::uint16_t sum = 0;
    std::string word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A word is written only when a non-letter follows it, so the r of "r\x1aun" is dropped
        // here; the end marker is still written.
        if (c == 0x1A) break;
        if (is_letter(c)) {
            c = upper_case(c);
            word.push_back(static_cast<char>(c));
            sum = static_cast<std::uint16_t>(sum + c);
            ++count;
            continue;
        }
        // A full stop with no word right before it makes no marker: "3.14" gives none, "e.g."
        // gives two.
        if (count == 0) continue;
        // A stop word leaves no pair, but it still resets the state and a full stop after it still
        // starts a sentence.
        if (!is_stop_word(word)) {
            out.push_back(word[0]);
            out.push_back(static_cast<char>(signature_byte(count, sum)));
        }
        count = 0;
        sum = 0;
        word.clear();
        // The marker holds the offset just after the full stop, cut to 24 bits: in "Cat ran." the
        // stop is at 7 and the marker says 8.
        if (c == '.') marker(static_cast<std::int32_t>((i + 1) & 0xFFFFFF));
    }
    marker(kEndOffset);
    return out;
}

TEST(TextClassifier, BothGiveTheLettersAndSumsOfAnyBytes) {
    std::mt19937 rng(3);
    const std::string alphabet = "aZ .\r\n\x1a\x80\xff@[`{-'09";
    for (int round = 0; round < 2000; ++round) {
        std::array<unsigned char, 64> bytes;
        for (auto& b : bytes) {
            // Odd rounds take any byte; even rounds draw on the alphabet, so that the neighbours
            // of the letter ranges (@ [ ` {) come up often.
            b = static_cast<unsigned char>(round % 2 ? rng() : alphabet[rng() % alphabet.size()]);
        }
        auto carried = static_cast<std::uint8_t>(rng());
        TextChunk expected;
        std::uint8_t sum = carried;
        // Sums run on from the carried value and wrap in a byte: 250 carried and a Z (0x5A, adding
        // 10) give 4. A non-letter repeats the sum before it, and case makes no difference to the
        // low four bits.
        for (int i = 0; i < 64; ++i) {
            if (is_letter(bytes[i])) {
                expected.letters |= std::uint64_t{1} << i;
                sum = static_cast<std::uint8_t>(sum + (bytes[i] & 0x0F));
            }
            expected.sums[static_cast<std::size_t>(i)] = sum;
        }
        for (ClassifierKind kind : kinds()) {
            TextChunk got;
            classifier(kind)(bytes.data(), carried, got);
            ASSERT_EQ(got.letters, expected.letters) << "round " << round;
            ASSERT_EQ(got.sums, expected.sums) << "round " << round;
        }
    }
}

class WriterClassifiers : public mirdan::testing::TempDirTest {};

TEST_F(WriterClassifiers, EveryClassifierWritesTheReferenceIndex) {
    struct Case {
        std::string name;
        std::string text;
    };
    std::vector<Case> cases = {
        {"empty text", ""},
        {"ends inside a word", "The cat sat. A dog ra"},
        {"CR LF and lone CR", "Cat ran.\r\nDog\rsat.\r\nend\r"},
        {"0x1A ends the text", "Cat ran.\x1a Dog sat."},
        {"0x1A inside a word", "Cats r\x1aun."},
        {"bytes from 0x80", "caf\xe9 na\xefve \x80\x81\xfe words. \xff"},
        {"300-letter word", std::string(300, 'q') + " and " + std::string(300, 'Z') + ". x"},
        {"stop words in any case", "THE The the tHe a A I i. Therefore THEREFORE thereforeS."},
    };
    // Words, full stops and CR LF at every place against the 64-byte chunks and the end.
    for (std::size_t size : {1u, 2u, 15u, 16u, 17u, 63u, 64u, 65u, 79u, 80u, 81u, 127u, 128u,
                             129u, 191u, 192u, 193u, 4095u, 4096u, 4097u}) {
        std::string text;
        std::mt19937 rng(static_cast<unsigned>(size));
        const char* pieces[] = {"cat", "Dog", " ", ".", "\r\n", "\r", "the", "abcdefghij",
                                "x", "e.g.", "3.14", ",", "Q"};
        while (text.size() < size) text += pieces[rng() % 13];
        // The last piece may overshoot, so the cut can fall inside a word or between CR and LF.
        text.resize(size);
        cases.push_back({"random of " + std::to_string(size), text});
        // The only letter is the last byte, at size 65 alone in the second chunk. Nothing follows
        // it, so the index is the two markers only.
        cases.push_back({"ending in a word, " + std::to_string(size), std::string(size - 1, ' ') + "w"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ClassifierKind kind : kinds()) {
            SCOPED_TRACE(kind == ClassifierKind::avx2 ? "avx2" : "portable");
            mirdan::testing::write_file("T.TXT", c.text);
            File in;
            File out;
            ASSERT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
            ASSERT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
            IndexBuild build = index_text_file(in, out, "T.HSH", kind);
            ASSERT_TRUE(build.index.is_open());
            // The build still holds the index open, so bytes that only a later close would write
            // would be missed here.
            EXPECT_BYTES(reference_index(c.text), mirdan::testing::read_file("T.HSH"));
        }
    }
}

}  // namespace
}  // namespace mirdan::index
