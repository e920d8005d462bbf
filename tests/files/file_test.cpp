// The file layer: text-mode translation, positions, open modes and case-insensitive names.
#include <gtest/gtest.h>

#include <string>

#include "files/file.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::files {
namespace {

using testing::bytes;
using testing::read_file;
using testing::write_file;

class FileTest : public testing::TempDirTest {};

// Drains the file through get(), which gives a byte as 0 to 255 and the end as a negative value,
// so a 0xff byte in the data does not stop the loop.
std::string read_all(File& f) {
    std::string out;
    for (int c; (c = f.get()) >= 0;) out.push_back(static_cast<char>(c));
    return out;
}

struct TextReadCase {
    const char* name;
    std::string on_disk;
    std::string delivered;
};

// Lengths are given where the bytes hold a NUL or a Ctrl-Z; a literal starting with \x00 would
// otherwise make an empty string. Literals are split after \x1a because a hex escape takes in
// every hex digit that follows, such as the d of "def". In "cr cr lf" only the second CR pairs
// with the LF, so the first is delivered as it is.
const TextReadCase kTextReadCases[] = {
    {"crlf becomes lf", "one\r\ntwo\r\n", "one\ntwo\n"},
    {"lone cr stays", "a\rb\r", "a\rb\r"},
    {"cr cr lf", "a\r\r\nb", "a\r\nb"},
    {"ctrl-z ends the file", std::string("abc\x1a" "def", 7), "abc"},
    {"ctrl-z first", std::string("\x1a" "abc", 4), ""},
    {"empty", "", ""},
    {"binary junk passes", std::string("\x00\xff\x80\x01", 4), std::string("\x00\xff\x80\x01", 4)},
};

TEST_F(FileTest, TextReadingFollowsTheTextModeRules) {
    for (const TextReadCase& c : kTextReadCases) {
        write_file("t.txt", c.on_disk);
        File f;
        ASSERT_TRUE(f.open("t.txt", FileMode::read, FileKind::text)) << c.name;
        EXPECT_BYTES(c.delivered, read_all(f)) << c.name;
        EXPECT_EQ(f.get(), -1) << c.name;   // the end stays the end
    }
}

TEST_F(FileTest, BinaryReadingPassesEveryByte) {
    // Holds a CR LF pair, a Ctrl-Z with bytes after it and a final CR: each is a place where text
    // mode would change, stop at or look past a byte.
    std::string data("a\r\nb\x1a" "c\r", 7);
    write_file("b.bin", data);
    File f;
    ASSERT_TRUE(f.open("b.bin", FileMode::read, FileKind::binary));
    EXPECT_BYTES(data, read_all(f));
}

// A CR at the very end of one 64 KiB block still pairs with the LF that starts the next, and
// tell() counts both bytes.
TEST_F(FileTest, CrLfAcrossABlockBoundaryIsOneLineFeed) {
    // With kBufferSize - 1 fillers the CR is the last byte of the first block and the LF is at
    // offset kBufferSize. The single get() that returns the line feed therefore moves tell() on by
    // two.
    std::string data(File::kBufferSize - 1, 'x');
    data += "\r\nyz";
    write_file("t.txt", data);
    File f;
    ASSERT_TRUE(f.open("t.txt", FileMode::read, FileKind::text));
    for (std::size_t i = 0; i + 1 < File::kBufferSize; ++i) ASSERT_EQ(f.get(), 'x');
    EXPECT_EQ(f.tell(), static_cast<std::int64_t>(File::kBufferSize - 1));
    EXPECT_EQ(f.get(), '\n');
    EXPECT_EQ(f.tell(), static_cast<std::int64_t>(File::kBufferSize + 1));
    EXPECT_EQ(f.get(), 'y');
}

TEST_F(FileTest, TellThenSeekReadsTheSameCharactersAgain) {
    std::string data;
    // Mixes CR LF pairs, lone CRs and plain words, so delivered characters and file offsets drift
    // apart. The result is 138700 bytes, more than two 64 KiB blocks.
    for (int i = 0; i < 30000; ++i) data += (i % 7 == 0) ? "ab\r\n" : (i % 11 == 0 ? "q\r" : "word ");
    write_file("t.txt", data);
    File f;
    ASSERT_TRUE(f.open("t.txt", FileMode::read, FileKind::text));
    // Each mark pairs the offset told before a run with the 4099 characters read from there. The
    // characters after the last full run are not kept.
    std::vector<std::pair<std::int64_t, std::string>> marks;
    std::string run;
    std::int64_t mark = f.tell();
    for (int c, n = 0; (c = f.get()) >= 0; ++n) {
        run.push_back(static_cast<char>(c));
        if (n % 4099 == 4098) {
            marks.emplace_back(mark, run);
            run.clear();
            mark = f.tell();
        }
    }
    ASSERT_GT(marks.size(), 20u);
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {   // backwards: seeks out of the buffer
        ASSERT_TRUE(f.seek(it->first));
        std::string again;
        // The end is not tested for here: an early -1 would be stored as the char 0xff, which the
        // data never holds, and the comparison would fail.
        for (std::size_t i = 0; i < it->second.size(); ++i) again.push_back(static_cast<char>(f.get()));
        ASSERT_EQ(again, it->second) << "at offset " << it->first;
    }
}

TEST_F(FileTest, SeekBeforeCtrlZReadsUpToItAgain) {
    write_file("t.txt", std::string("ab\x1a" "cd", 5));
    File f;
    ASSERT_TRUE(f.open("t.txt", FileMode::read, FileKind::text));
    EXPECT_EQ(read_all(f), "ab");
    // The position stays on the Ctrl-Z, at offset 2, and does not move past it. The seek that
    // follows must also undo the end state, or the second read would give nothing.
    EXPECT_EQ(f.tell(), 2);
    ASSERT_TRUE(f.seek(1));
    EXPECT_EQ(read_all(f), "b");
}

// get_until copies runs from the buffer; it must deliver, and consume, exactly what a loop of
// get() up to the same stop does, wherever the text-mode rules and the buffer's edge fall.
TEST_F(FileTest, GetUntilDeliversWhatGetDelivers) {
    // start is a raw byte offset handed to seek(), while max limits the characters delivered,
    // after translation.
    struct GetUntilCase {
        const char* name;
        std::string on_disk;
        FileKind kind;
        std::size_t start;
        std::size_t max;
    };
    // Appended to this, "ab\r\n" puts its CR at offset kBufferSize - 1 and its LF at kBufferSize,
    // and "abc." puts the stop at kBufferSize. Those cases start five fillers earlier, so a run is
    // already under way at the edge. In the 600-byte case max ends the run after 5 fillers and 495
    // y's.
    const std::string edge(File::kBufferSize - 3, 'x');   // 3 bytes before the buffer's edge
    const GetUntilCase cases[] = {
        {"up to the stop", "The cat sat. A dog.", FileKind::text, 0, 500},
        {"stop first", ". rest", FileKind::text, 0, 500},
        {"max before the stop", "abcdef.", FileKind::text, 0, 4},
        {"max right at the stop", "abcd.", FileKind::text, 0, 4},
        {"crlf and lone cr", "one\r\ntwo\rthree\r\r\n.", FileKind::text, 0, 500},
        {"ctrl-z ends the text", std::string("ab\x1a" "cd.", 6), FileKind::text, 0, 500},
        {"no stop before the end", "no period", FileKind::text, 0, 500},
        {"empty", "", FileKind::text, 0, 500},
        {"binary keeps cr and ctrl-z", std::string("a\r\nb\x1a" "c.d", 8), FileKind::binary, 0, 500},
        {"crlf across the buffer's edge", edge + "ab\r\ncd.", FileKind::text, edge.size() - 5, 500},
        {"stop across the buffer's edge", edge + "abc.de", FileKind::text, edge.size() - 5, 500},
        {"run past the buffer's edge", edge + std::string(600, 'y') + ".", FileKind::text,
         edge.size() - 5, 500},
    };
    for (const GetUntilCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("t.txt", c.on_disk);
        File fast, slow;
        ASSERT_TRUE(fast.open("t.txt", FileMode::read, c.kind));
        ASSERT_TRUE(slow.open("t.txt", FileMode::read, c.kind));
        ASSERT_TRUE(fast.seek(static_cast<std::int64_t>(c.start)));
        ASSERT_TRUE(slow.seek(static_cast<std::int64_t>(c.start)));
        std::string expected;
        // The order of the tests defines what is consumed. The size is checked before get(), so
        // reaching max leaves the next character unread: "abcd." with max 4 still has its period
        // to come. A stop that is read is consumed but not stored, so ". rest" delivers nothing
        // and goes on at the blank.
        for (int ch; expected.size() < c.max && (ch = slow.get()) >= 0 && ch != '.';) {
            expected.push_back(static_cast<char>(ch));
        }
        // get_until writes into memory the caller provides, so the string is first made max long
        // and then cut to the count returned.
        std::string got(c.max, '\0');
        got.resize(fast.get_until(got.data(), c.max, '.'));
        EXPECT_BYTES(expected, got);
        EXPECT_EQ(fast.tell(), slow.tell());
        EXPECT_EQ(fast.get(), slow.get());   // and both go on from the same place
    }
}

TEST_F(FileTest, TextWritingTurnsLineFeedsIntoCrLf) {
    {
        File f;
        ASSERT_TRUE(f.open("out.txt", FileMode::write, FileKind::text));
        // Every line feed gains a CR, even one that already has a CR before it: "two\r\n" is
        // stored as "two\r\r\n". Text that is already in stored form must not go through write()
        // in text mode.
        f.write("one\ntwo\r\n");
        f.put('\n');
        EXPECT_TRUE(f.close());
    }
    EXPECT_BYTES("one\r\ntwo\r\r\n\r\n", read_file("out.txt"));
}

TEST_F(FileTest, OpenModes) {
    File f;
    EXPECT_FALSE(f.open("missing.txt", FileMode::read, FileKind::text));

    write_file("a.txt", "old\r\n");
    ASSERT_TRUE(f.open("a.txt", FileMode::append, FileKind::text));
    // An append starts at the size of the existing file, here the five bytes of "old\r\n", not at
    // zero.
    EXPECT_EQ(f.tell(), 5);
    f.write("new\n");
    f.close();
    EXPECT_BYTES("old\r\nnew\r\n", read_file("a.txt"));

    ASSERT_TRUE(f.open("created.txt", FileMode::append, FileKind::text));
    f.close();
    EXPECT_TRUE(testing::exists("created.txt"));

    // Opening for writing empties the file by itself; nothing is written before the close.
    ASSERT_TRUE(f.open("a.txt", FileMode::write, FileKind::binary));
    f.close();
    EXPECT_EQ(read_file("a.txt"), "");
}

// Writing to a file that is not open for writing stores nothing anywhere and says so.
TEST_F(FileTest, WritesToAFileNotOpenForWritingFail) {
    File unopened;
    unopened.put('x');
    // Longer than the 64 KiB buffer, so the refusal must also hold where a write could not just
    // sit in memory.
    unopened.write(std::string(200000, 'y'));
    EXPECT_TRUE(unopened.failed());

    write_file("a.txt", "kept\r\n");
    File reading;
    ASSERT_TRUE(reading.open("a.txt", FileMode::read, FileKind::text));
    reading.write(std::string(200000, 'z'));
    reading.put('z');
    EXPECT_TRUE(reading.failed());
    // The refused writes must leave the read side alone: the first character is still the next one
    // delivered.
    EXPECT_EQ(reading.get(), 'k');
    reading.close();
    EXPECT_BYTES("kept\r\n", read_file("a.txt"));
}

TEST_F(FileTest, ADirectoryNeverOpensAsAFile) {
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    File f;
    for (FileMode mode : {FileMode::read, FileMode::write, FileMode::append}) {
        EXPECT_FALSE(f.open("sub", mode, FileKind::text));
    }
    // A missing parent directory makes the open fail, even in a mode that creates files.
    EXPECT_FALSE(f.open("no/such/dir/file.txt", FileMode::write, FileKind::text));
}

TEST_F(FileTest, NamesMatchCaseInsensitively) {
    write_file("LOOK.HSH", "index");
    File f;
    ASSERT_TRUE(f.open("look.hsh", FileMode::read, FileKind::binary));
    EXPECT_EQ(read_all(f), "index");
    f.close();
    // find_file answers with the spelling on the disk, not the one asked for.
    EXPECT_EQ(find_file("Look.Hsh"), "LOOK.HSH");

    // Emptying goes to the existing file, not to a new one beside it.
    ASSERT_TRUE(f.open("look.HSH", FileMode::write, FileKind::binary));
    f.write("x");
    f.close();
    EXPECT_EQ(read_file("LOOK.HSH"), "x");
    EXPECT_FALSE(testing::exists("look.HSH"));

    EXPECT_TRUE(remove_file("look.hsh"));
    EXPECT_FALSE(testing::exists("LOOK.HSH"));
    EXPECT_FALSE(remove_file("look.hsh"));
}

TEST_F(FileTest, RenameNeverDestroysAFile) {
    write_file("LOOK.AT", "new");
    write_file("look.las", "old");
    // The old name is matched in any case, and so is the check for an existing target. The refusal
    // must leave both files in place, since the same source is renamed successfully once the
    // target is removed.
    EXPECT_FALSE(rename_file("LOOK.AT", "LOOK.LAS"));   // the target exists, in another case
    EXPECT_EQ(read_file("look.las"), "old");
    EXPECT_TRUE(remove_file("LOOK.LAS"));
    // The source is found under another case, but the new name is taken exactly as spelled here.
    EXPECT_TRUE(rename_file("look.at", "LOOK.LAS"));
    EXPECT_EQ(read_file("LOOK.LAS"), "new");
    EXPECT_FALSE(testing::exists("LOOK.AT"));
    EXPECT_FALSE(rename_file("missing", "other"));
}

TEST_F(FileTest, AnInjectedWriteFaultIsReportedByCloseAndFailed) {
    // Applies to files whose name contains "victim" and lets 10 bytes through before writes fail.
    // It stays in force to the end of the test, so the second file is written while the fault is
    // still set.
    fault::FailingWrites failing("victim", 10);
    File f;
    ASSERT_TRUE(f.open("victim.txt", FileMode::write, FileKind::binary));
    f.write(std::string(100, 'a'));
    EXPECT_FALSE(f.close());
    // The bytes that got through before the fault remain: a plain File does not undo a partial
    // write, so callers must heed the result of close().
    EXPECT_EQ(read_file("victim.txt"), std::string(10, 'a'));

    ASSERT_TRUE(f.open("other.txt", FileMode::write, FileKind::binary));   // other names unaffected
    f.write("fine");
    EXPECT_TRUE(f.close());
}

}  // namespace
}  // namespace mirdan::files
