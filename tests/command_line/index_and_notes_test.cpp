// mirdan index over a folder, and mirdan notes over the note file of a menu's search.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "command_line/command_line_fixture.hpp"
#include "index/signature_map.hpp"
#include "search/search_state.hpp"
#include "search/word_search.hpp"
#include "support/scripted_console.hpp"

namespace mirdan::command_line {
namespace {

using testing::exists;
using testing::read_file;
using testing::write_file;

const std::string kSource = MIRDAN_SOURCE_DIR;

class IndexAndNotesTest : public testing::TempDirTest {
protected:
    void copy_demo() {
        for (const char* name : {"BEES.TXT", "FLOWERS.TXT", "HIVES.TXT"}) {
            write_file(name, read_file(kSource + "/demo/" + name));
        }
    }
    // The menu's automatic search for word in the listed texts, which writes the note file.
    void menu_search(const std::string& word, const std::vector<std::string>& texts) {
        index::SignatureMap associations;
        index::fill_map_words(associations.data(), associations.size(), 0xFFFF);
        search::SearchState state;
        state.review_mode = search::ReviewMode::automatic;
        for (const std::string& text : texts) state.files[static_cast<std::size_t>(state.file_count++)].assign(text);
        state.words[0].assign(word);
        state.word_count = 1;
        testing::ScriptedConsole console;
        search::word_search(console, state, associations);
    }
};

TEST_F(IndexAndNotesTest, IndexBuildsKeepsAndChecks) {
    copy_demo();
    std::filesystem::create_directories("more");
    write_file("more/ONE.TXT", "One queen.");
    EXPECT_EQ(run({"index", "--check"}).out,
              "BEES.TXT: index missing\nFLOWERS.TXT: index missing\nHIVES.TXT: index missing\nmore/ONE.TXT: index missing\n"
              "0 up to date, 4 missing, 0 stale\n");
    CommandRun built = run({"index"});
    EXPECT_EQ(built.out, "4 built, 0 kept, 0 cut\n");
    EXPECT_EQ(built.status, 0);
    EXPECT_TRUE(exists("more/ONE.HSH"));
    const std::string index = read_file("BEES.HSH");
    EXPECT_EQ(run({"index"}).out, "0 built, 4 kept, 0 cut\n");
    CommandRun check = run({"index", "--check"});
    EXPECT_EQ(check.out, "4 up to date, 0 missing, 0 stale\n");
    EXPECT_EQ(check.status, 0);
    // A text changed since its index was built.
    write_file("more/ONE.TXT", "One queen, and another.");
    check = run({"index", "--check", "more", "BEES.TXT"});
    EXPECT_EQ(check.out, "more/ONE.TXT: index stale\n1 up to date, 0 missing, 1 stale\n");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(run({"index", "more", "BEES.TXT"}).out, "1 built, 1 kept, 0 cut\n");
    EXPECT_EQ(read_file("BEES.HSH"), index);
}

TEST_F(IndexAndNotesTest, ProgressOnATerminalIsWipedAtTheEnd) {
    copy_demo();
    run({"index"});
    for (bool terminal : {false, true}) {
        std::filesystem::remove("BEES.HSH");
        StringStream out;
        StringStream err(terminal);
        Streams streams{out, err, {}};
        streams.surroundings.progress_after = std::chrono::milliseconds(0);
        EXPECT_EQ(run_command({"index"}, streams), 0);
        EXPECT_EQ(out.bytes(), "1 built, 2 kept, 0 cut\n");
        if (terminal) {
            EXPECT_TRUE(err.bytes().starts_with("\r\x1b[Kindexing 1 of 3 texts")) << testing::visible(err.bytes());
            EXPECT_TRUE(err.bytes().ends_with(" texts\r\x1b[K")) << testing::visible(err.bytes());
        } else {
            EXPECT_EQ(err.bytes(), "");
        }
    }
}

TEST_F(IndexAndNotesTest, NotesListTheReferencesOfTheMenusSearch) {
    copy_demo();
    menu_search("queen", {"BEES.TXT", "HIVES.TXT"});
    ASSERT_TRUE(exists("$AVE-1T.---"));
    const CommandRun notes = run({"notes"});
    EXPECT_EQ(notes.status, 0);
    EXPECT_EQ(notes.err, "");
    // The menu shows the sentences of one word in text order, as find prints them.
    EXPECT_EQ(notes.out, run({"find", "--candidates", "queen", "BEES.TXT", "HIVES.TXT"}).out);
    EXPECT_EQ(run({"notes", "--json", "$AVE-1T.---"}).out.size() > notes.out.size(), true);
}

TEST_F(IndexAndNotesTest, ARecordWhoseTextIsGoneOrChangedIsSaid) {
    write_file("A.TXT", "The queen lays. Drones fly. The queen sleeps.");
    write_file("B.TXT", "So. A queen.");   // at 3: one at 0 would be known from A.TXT
    menu_search("queen", {"A.TXT", "B.TXT"});
    EXPECT_EQ(lines_of(run({"notes"}).out).size(), 3u);
    // The text before the second sentence grows: the record points into the middle of a word.
    write_file("A.TXT", "The queen lays eggs. Drones fly. The queen sleeps.");
    std::filesystem::remove("B.TXT");
    const CommandRun notes = run({"notes"});
    EXPECT_EQ(notes.status, 2);
    EXPECT_EQ(notes.out, "A.TXT:1:1:The queen lays eggs.\n");
    EXPECT_EQ(notes.err,
              "mirdan: A.TXT: changed since the reference at 1b was written: no sentence there holds its word\n"
              "mirdan: B.TXT: gone, the reference at 3 cannot be shown: No such file or directory\n");
}

// A note file that is also the user's text: the lines that are no records are passed over, as
// the reviewer passes over them, and every record after them is listed.
TEST_F(IndexAndNotesTest, LinesThatAreNoRecordsArePassedOver) {
    write_file("A.TXT", "The queen lays. Drones fly. The queen sleeps.");
    write_file("NOTES", "My notes on bees\r\n A.TXT 0 e5 \r\n Fin\r\n A.TXT 1b e5 \r\n");
    const CommandRun notes = run({"notes", "NOTES"});
    EXPECT_EQ(notes.status, 0) << notes.err;
    EXPECT_EQ(notes.out, "A.TXT:1:1:The queen lays.\nA.TXT:1:29:The queen sleeps.\n");
}

}  // namespace
}  // namespace mirdan::command_line
