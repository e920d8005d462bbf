// The build in slices on workers held to the one pass: the same index bytes, the same place left
// in the text and the same notice, whatever the slices' size and the number of workers, on
// random texts, on the edge cases of the index, with a 0x1A anywhere and the offsets' limit
// anywhere, on a full disk and when the program ends at a write.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "index/index_format.hpp"
#include "index/index_writer.hpp"
#include "index/text_classifier.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::index {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::exists;
using mirdan::testing::read_file;
using mirdan::testing::write_file;

// One build's results copied out of the files, so that two builds which both write T.HSH can still
// be compared afterwards.
struct Built {
    std::string index;
    std::int64_t text_at = -1;
    bool cut_at_limit = false;
    bool write_failed = false;
};

// T.TXT indexed into T.HSH, in one pass (workers 0) or in slices.
Built build(std::int64_t limit, std::size_t workers = 0, std::size_t slice_bytes = 0) {
    File text;
    File out;
    EXPECT_TRUE(text.open("T.TXT", FileMode::read, FileKind::text));
    EXPECT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
    // Both branches get the same classifier and limit, so a difference in the results can come
    // only from the slicing.
    IndexBuild b = workers == 0
                       ? index_text_file(text, out, "T.HSH", best_classifier(), limit)
                       : index_text_file_in_slices(text, out, "T.HSH", best_classifier(), limit, workers,
                                                   slice_bytes);
    return {read_file("T.HSH"), text.tell(), b.cut_at_limit, b.write_failed};
}

// The EXPECT_EQ checks don't stop the test, so one mismatch still lets the other fields be
// reported; a caller that wants to stop asks HasFailure().
void expect_same(const Built& one_pass, const Built& slices) {
    EXPECT_BYTES(one_pass.index, slices.index);
    EXPECT_EQ(one_pass.text_at, slices.text_at);
    EXPECT_EQ(one_pass.cut_at_limit, slices.cut_at_limit);
    EXPECT_EQ(one_pass.write_failed, slices.write_failed);
}

std::string random_text(std::mt19937& rng, std::size_t size) {
    // The second "." of ".." follows no letter and so gets no marker, while the 70 letters outgrow
    // a slice of 1, 5 or 64 bytes.
    static const std::vector<std::string> pieces = {
        "a", "I", "of", "the", "THE", "Then", "Though", "cat", "Dog", "x", "Q", "walked",
        std::string(70, 'w'), " ", "  ", ".", ". ", "..", "a.", "Z.", "\r\n", "\r", "\n", ",",
        "3.14", "e.g.", "U.S.A.", "\x80", "\xff", "-", "'"};
    std::string text;
    while (text.size() < size) text += pieces[rng() % pieces.size()];
    // The last piece may overshoot; cutting it lets a text end inside a word or between a CR and
    // its LF.
    text.resize(size);
    return text;
}

class IndexSlices : public mirdan::testing::TempDirTest {};

TEST_F(IndexSlices, GiveTheOnePassIndexOfRandomTexts) {
    // The fixed seed repeats the same rounds in every run; one draw more or less changes all that
    // follow it.
    std::mt19937 rng(3);
    const std::size_t kSliceSizes[] = {1, 5, 64, 333, 4096};
    for (int round = 0; round < 400; ++round) {
        std::string text = random_text(rng, rng() % 4 == 0 ? rng() % 100 : rng() % 20000);
        // A size of 0 can be drawn, and the remainder by text.size() would then divide by zero.
        if (!text.empty() && rng() % 4 == 0) text[rng() % text.size()] = '\x1a';
        // The offsets' limit anywhere in the text now and then, else the real one.
        const std::int64_t limit =
            rng() % 3 == 0 ? static_cast<std::int64_t>(1 + rng() % (text.size() + 2)) : kOffsetLimit;
        // From 1 to 4, never 0, which build() takes as the one pass.
        const std::size_t workers = 1 + rng() % 4;
        const std::size_t slice_bytes = kSliceSizes[rng() % 5];
        SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(text.size()) + " bytes, limit " +
                     std::to_string(limit) + ", " + std::to_string(workers) + " workers, slices of " +
                     std::to_string(slice_bytes));
        write_file("T.TXT", text);
        // The two builds may run in either order, as arguments do: each opens both files anew and
        // returns copies.
        expect_same(build(limit), build(limit, workers, slice_bytes));
        if (HasFailure()) return;
    }
}

TEST_F(IndexSlices, GiveTheOnePassIndexAtTheEdges) {
    // A hex escape takes in every hex digit after it, so a blank or "." has to follow \x1a:
    // "\x1aCat" would swallow the "Ca".
    const std::string cases[] = {
        "",
        "The cat sat. A dog ran.",
        "no period here",
        "big red fox\n",
        "It is. Cats run.",
        "e.g. U.S.A. and 3.14 and .x. ..",
        "Cat.\rDog.\r\nOwl.\nBee.",
        "Cat ran.\x1a Dog sat.",
        "Cat ran\x1a. Dog sat.",
        "\x1a",
        "A cat.",
        "cat.",
        std::string(5000, 'w') + ". Next one. " + std::string(3000, 'q') + ".",
        "Cats. " + std::string(3000, ' ') + "Dogs. ",
    };
    for (const std::string& text : cases) {
        for (std::size_t slice_bytes : {1, 2, 3, 8, 1000}) {
            SCOPED_TRACE(text.substr(0, 30) + ", slices of " + std::to_string(slice_bytes));
            write_file("T.TXT", text);
            expect_same(build(kOffsetLimit), build(kOffsetLimit, 3, slice_bytes));
            // In "Cat.\rDog.\r\nOwl." the offsets after the full stops are 4, 9 and 15: with limit
            // 10 the first two get markers, and the third ends the index.
            expect_same(build(10), build(10, 2, slice_bytes));   // the limit in the text
        }
    }
}

TEST_F(IndexSlices, AFullDiskFailsAsInOnePass) {
    std::mt19937 rng(9);
    write_file("T.TXT", random_text(rng, 50000));
    for (long bytes : {0L, 3L, 5000L, 20000L}) {
        SCOPED_TRACE(bytes);
        Built one_pass;
        {
            // The block ends this fault before the next build, which then meets a fresh one with
            // the same count.
            mirdan::fault::FailingWrites failing("T.HSH", bytes);
            one_pass = build(kOffsetLimit);
        }
        Built slices;
        {
            mirdan::fault::FailingWrites failing("T.HSH", bytes);
            slices = build(kOffsetLimit, 4, 1000);
        }
        EXPECT_TRUE(one_pass.write_failed);
        EXPECT_TRUE(slices.write_failed);
        // The sliced build opened T.HSH last, so this looks at what that build left behind.
        EXPECT_FALSE(exists("T.HSH"));
    }
}

TEST_F(IndexSlices, TheProgramEndsAtAWriteWithTheWorkersStopped) {
    std::mt19937 rng(10);
    write_file("T.TXT", random_text(rng, 200000));
    mirdan::fault::ProgramEndAtWrite end("T.HSH", 30000, 15);
    try {
        build(kOffsetLimit, 4, 512);
        // Without this, a build that returned normally would pass with nothing checked.
        ADD_FAILURE() << "the build went on";
    } catch (const base::ProgramExit& e) {
        // The 15 handed to the fault comes back as 128 + 15 = 143. The exception has to arrive on
        // the calling thread to be caught here; one that escaped a std::thread's function would
        // terminate the process.
        EXPECT_EQ(e.status(), 128 + 15);
    }
}

}  // namespace
}  // namespace mirdan::index
