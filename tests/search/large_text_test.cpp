// Texts past 16 MiB are searched whole: their sentences from there on have offsets of their own,
// in the reference records too, and the note reviewer goes to them; an index an earlier version
// cut at 16 MiB is built again once; a text past 2 GiB is said to be indexed only that far at
// every search of it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "files/file.hpp"
#include "index/index_format.hpp"
#include "index/index_writer.hpp"
#include "index/signature.hpp"
#include "index/text_classifier.hpp"
#include "review/note_records.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"
#include "support/test_support.hpp"

namespace mirdan::search {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using testing::ScriptedConsole;
using testing::read_file;
using testing::write_file;

constexpr std::size_t kMib = std::size_t{1} << 20;

// Blanks up to offset, then what follows.
void pad_to(std::string& text, std::size_t offset, std::string_view then) {
    text.resize(offset, ' ');
    text += then;
}

// Three sentences with QUEEN, at 0, past 17 MiB and past 19 MiB, in 20 MiB.
std::string big_text() {
    std::string text = "The queen sat.";
    pad_to(text, 17 * kMib, "Bees hum. A queen flew.");
    pad_to(text, 19 * kMib + 512 * 1024, "Bees hum.\r\nLast queen.");
    pad_to(text, 20 * kMib, "");
    return text;
}
constexpr std::int32_t kSecond = 17 * kMib + 9;
constexpr std::int32_t kThird = 19 * kMib + 512 * 1024 + 9;

std::string record(std::string_view name, std::int32_t position) {
    char line[80];
    std::snprintf(line, sizeof line, " %.*s %x %x \r\n", static_cast<int>(name.size()), name.data(),
                  static_cast<unsigned>(position), index::search_word_signature("queen").byte);
    return line;
}

ino_t inode_of(const char* name) {
    struct stat st{};
    EXPECT_EQ(::stat(name, &st), 0) << name;
    return st.st_ino;
}

class LargeText : public SearchTest {};

TEST_F(LargeText, SentencesPastSixteenMibAreFoundRecordedAndReviewed) {
    write_file("BIG.TXT", big_text());
    add_word("queen");
    add_file("BIG.TXT");
    // The second hit goes to the note reviewer and back (c leaves it), then is included.
    ScriptedConsole console("ylcys");
    word_search(console, state_, associations_);

    const std::string& out = console.output();
    EXPECT_NE(out.find(shown("BIG.TXT", kSecond, " A queen flew.")), std::string::npos);
    EXPECT_NE(out.find(shown("BIG.TXT", kThird, " Last queen.")), std::string::npos);
    EXPECT_BYTES("The queen sat.\r\n A queen flew.\r\n\r\n\r\n", read_file("LOOK.AT"));
    const std::string notes = record("BIG.TXT", 0) + record("BIG.TXT", kSecond) + record("BIG.TXT", kThird);
    EXPECT_BYTES(notes, read_file("$AVE-1T.---"));
    // The reviewer, between the second hit's prompts, showed the sentence at its offset.
    const std::size_t reviewer = out.find(kPrompt + "l");
    ASSERT_NE(reviewer, std::string::npos);
    EXPECT_NE(out.find("A queen flew", reviewer), std::string::npos);

    // The records read back with their positions whole.
    File note;
    ASSERT_TRUE(note.open("$AVE-1T.---", FileMode::read, FileKind::text));
    for (std::int32_t position : {0, kSecond, kThird}) {
        review::ReferenceRecord read;
        ASSERT_TRUE(review::read_reference_record(note, read));
        EXPECT_EQ(read.position, position);
    }
}

// A text of 40 MiB with its hits far apart: the pages a pass leaves behind are given back as
// it goes, on one thread and where the hits are made ahead, and every pass (the second one
// from the text's start again, over pages given back) finds every sentence.
TEST_F(LargeText, HitsFarApartInATextOfTensOfMibAreEachFoundInEveryPass) {
    std::string text = "The queen sat.";
    std::string result = "The queen sat.\r\n";
    std::string bees;
    for (std::size_t at = 3; at < 40; at += 3) {
        const bool queen = at % 2 == 0;
        const std::string sentence = (queen ? " A queen flew at " : " Bees hum at ") + std::to_string(at) + ".";
        pad_to(text, at * kMib, "Then." + sentence);
        (queen ? result : bees) += sentence + "\r\n";
    }
    pad_to(text, 40 * kMib, "");
    write_file("WIDE.TXT", text);
    add_word("queen");
    add_word("bees");
    add_file("WIDE.TXT");
    automatic();
    std::string outputs[2];
    for (int run = 0; run < 2; ++run) {
        testing::ScopedVariable threads("MIRDAN_THREADS", run == 0 ? "1" : "4");
        SearchState state = state_;
        ScriptedConsole console("");
        word_search(console, state, associations_);
        outputs[run] = console.output();
        // The end of the second pass is known from the first: no empty line for it.
        EXPECT_BYTES(result + "\r\n" + bees, read_file("LOOK.AT")) << run;
        std::remove("LOOK.AT");
        std::remove("LOOK.LAS");
    }
    EXPECT_BYTES(outputs[0], outputs[1]);
}

TEST_F(LargeText, AnIndexCutAtSixteenMibByAnEarlierVersionIsBuiltAgainOnce) {
    write_file("BIG.TXT", big_text());
    {
        // BIG.HSH as an earlier version wrote it, stamped as its build stamped it.
        File in;
        File out;
        ASSERT_TRUE(in.open("BIG.TXT", FileMode::read, FileKind::text));
        ASSERT_TRUE(out.open("BIG.HSH", FileMode::write, FileKind::binary));
        ASSERT_TRUE(index::index_text_file(in, out, "BIG.HSH", index::best_classifier(),
                                           index::kEarlierOffsetLimit).cut_at_limit);
    }
    std::filesystem::last_write_time("BIG.HSH", std::filesystem::last_write_time("BIG.TXT"));
    const ino_t earlier = inode_of("BIG.HSH");
    add_word("queen");
    add_file("BIG.TXT");
    automatic();
    ScriptedConsole first;
    word_search(first, state_, associations_);
    EXPECT_NE(inode_of("BIG.HSH"), earlier);
    EXPECT_NE(first.output().find(shown("BIG.TXT", kThird, " Last queen.")), std::string::npos);

    const ino_t rebuilt = inode_of("BIG.HSH");
    ScriptedConsole second;
    word_search(second, state_, associations_);
    EXPECT_EQ(inode_of("BIG.HSH"), rebuilt);
    // The same screen, the word in capitals since the first search.
    std::string again = first.output();
    again.replace(again.find("queen"), 5, "QUEEN");
    EXPECT_BYTES(again, second.output());
}

// A sparse text of 2 GiB and a few bytes: its last sentences start at 2 GiB - 10 and at the
// last offset 31 bits hold, 2 GiB - 1; the one after that is not indexed.
TEST_F(LargeText, ATextPastTwoGibIsSaidToBeCutAtEverySearch) {
    constexpr std::uintmax_t kTwoGib = std::uintmax_t{1} << 31;
    {
        std::ofstream out("HUGE.TXT", std::ios::binary);
        ASSERT_TRUE(out);
    }
    std::filesystem::resize_file("HUGE.TXT", kTwoGib - 19);
    {
        std::ofstream out("HUGE.TXT", std::ios::binary | std::ios::app);
        out << "Bees hum. Cat ran. Dog sat. Owl.\n";
    }
    add_word("dog");
    add_word("cat");
    add_word("owl");
    add_file("HUGE.TXT");
    automatic();
    const std::string notice = "text past 2 gib not indexed in HUGE.TXT\n";
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search == 0 ? "the search that builds the index" : "a search of the stored index");
        ScriptedConsole console;
        word_search(console, state_, associations_);
        const std::string& out = console.output();
        const std::string first = pass("HUGE.TXT", search == 0 ? "dog" : "DOG") + notice;
        EXPECT_BYTES(first, out.substr(0, first.size()));
        EXPECT_EQ(out.find(notice, 1), out.find(notice)) << "said once";
        EXPECT_NE(out.find(shown("HUGE.TXT", 0x7fffffff, " Dog sat.")), std::string::npos);
        EXPECT_NE(out.find(shown("HUGE.TXT", 0x7ffffff6, " Cat ran.")), std::string::npos);
        EXPECT_EQ(out.find("Owl"), std::string::npos);
    }
}

}  // namespace
}  // namespace mirdan::search
