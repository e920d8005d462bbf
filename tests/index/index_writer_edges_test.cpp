// The index writer at the edges of its text: the offsets' limit met exactly, a text cut short
// while it is read, and a text far larger than what can be indexed.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/index_writer.hpp"
#include "index/text_classifier.hpp"
#include "support/test_support.hpp"

namespace mirdan::index {

using files::AtomicFile;
using files::File;
using files::FileImage;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::bytes;
using mirdan::testing::read_file;
using mirdan::testing::write_file;

class IndexWriterEdgesTest : public mirdan::testing::TempDirTest {
protected:
    IndexBuild build(File& text) {
        AtomicFile index;
        EXPECT_TRUE(index.open("T.HSH", FileKind::binary));
        return index_text_file(text, index, "T.HSH");
    }
    // The index that a build of content, written afresh, gives.
    std::string index_of(const std::string& content) {
        write_file("FRESH.TXT", content);
        File text;
        EXPECT_TRUE(text.open("FRESH.TXT", FileMode::read, FileKind::text));
        AtomicFile index;
        EXPECT_TRUE(index.open("FRESH.HSH", FileKind::binary));
        EXPECT_TRUE(index_text_file(text, index, "FRESH.HSH").index.is_open());
        return read_file("FRESH.HSH");
    }
};

// The notice about text past the offsets' limit comes only when a word was left out: a text whose
// last full stop is the last byte below the limit has every sentence indexed. At the earlier
// versions' limit of 16 MiB, which the pass takes as it takes its own.
TEST_F(IndexWriterEdgesTest, TheLimitNoticeOnlyWhenAWordIsLeftOut) {
    struct Case {
        const char* name;
        std::string after;   // after a full stop that ends at exactly 16 MiB
        bool notice;
    };
    const Case cases[] = {
        {"nothing after", "", false},
        {"blanks and a line end after", "  \r\n", false},
        {"digits after", " 42 ", false},
        {"a word after", " Owl", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(static_cast<std::size_t>((1 << 24) - 8), ' ');
        text += "Cat ran.";   // its "." is byte 16 MiB - 1: the offset after it is 16 MiB
        text += c.after;
        write_file("T.TXT", text);
        File in;
        File out;
        ASSERT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
        ASSERT_TRUE(out.open("T.HSH", FileMode::write, FileKind::binary));
        IndexBuild built = index_text_file(in, out, "T.HSH", best_classifier(), kEarlierOffsetLimit);
        ASSERT_TRUE(built.index.is_open());
        EXPECT_EQ(built.cut_at_limit, c.notice);
        EXPECT_EQ(build_notes(built, "T.TXT", "T.HSH").empty(), !c.notice);
        EXPECT_BYTES(bytes("00 00000000 4383 5213 00 ffffffff"), read_file("T.HSH"));
    }
}

// Every pass reads its text from the first byte, wherever the text's own read position stands:
// the pass that follows a text cut short during the first one took the position the first one
// left, at the end, and wrote the empty index.
TEST_F(IndexWriterEdgesTest, APassReadsTheTextFromItsFirstByte) {
    write_file("T.TXT", "The cat sat. A dog ran.");
    File in;
    ASSERT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
    while (in.get() >= 0) {
    }
    ASSERT_TRUE(build(in).index.is_open());
    EXPECT_BYTES(bytes("00 00000000 4383 5383 00 0c000000 44a3 5213 00 17000000 00 ffffffff"),
                 read_file("T.HSH"));
}

// A text cut short by another program while its index is built gets the index of what it holds
// afterwards: the build notices the fault of its mapping and reads the text again. Repeated,
// with the cut made at a later moment each time, until the cut fell inside the pass.
TEST_F(IndexWriterEdgesTest, ATextCutShortDuringItsBuildGetsTheIndexOfWhatItHolds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own bus-error handling stands in the way of the guard";
#endif
    std::string sentence = "Cats run far. ";
    std::string text;
    while (text.size() < (std::size_t{12} << 20)) text += sentence;
    const std::size_t kept = std::size_t{1} << 20;
    const std::string expected = index_of(text.substr(0, kept));
    bool cut_inside = false;
    for (int attempt = 0; attempt < 60 && !cut_inside; ++attempt) {
        write_file("T.TXT", text);
        File in;
        ASSERT_TRUE(in.open("T.TXT", FileMode::read, FileKind::text));
        const std::uint64_t faults = FileImage::faults();
        std::thread cutter([attempt, kept] {
            std::this_thread::sleep_for(std::chrono::microseconds(500 * (attempt % 30)));
            ASSERT_EQ(::truncate("T.TXT", static_cast<off_t>(kept)), 0);
        });
        IndexBuild built = build(in);
        cutter.join();
        if (FileImage::faults() == faults) continue;   // the cut came before or after the pass
        cut_inside = true;
        ASSERT_TRUE(built.index.is_open());
        EXPECT_BYTES(expected, read_file("T.HSH"));
    }
    EXPECT_TRUE(cut_inside) << "no cut fell inside a build";
}

// A text far larger than what can be indexed keeps only a few MiB of itself in memory while its
// index is built: here 256 MiB without a full stop, a sparse file that reads as zeros. The build
// runs in a child, whose peak resident memory is its own.
TEST_F(IndexWriterEdgesTest, AHugeTextIsNotHeldInMemory) {
    {
        File big;
        ASSERT_TRUE(big.open("T.TXT", FileMode::write, FileKind::binary));
        big.write("Cats run ");
    }
    ASSERT_EQ(::truncate("T.TXT", off_t{256} << 20), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        File in;
        AtomicFile index;
        bool ok = in.open("T.TXT", FileMode::read, FileKind::text) && index.open("T.HSH", FileKind::binary) &&
                  index_text_file(in, index, "T.HSH").index.is_open();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(usage.ru_maxrss, 96 * 1024) << "peak resident KiB";
    EXPECT_BYTES(bytes("00 00000000 43b4 5253 00 ffffffff"), read_file("T.HSH"));
}

}  // namespace
}  // namespace mirdan::index
