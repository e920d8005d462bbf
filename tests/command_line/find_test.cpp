// mirdan find against the menu's own search on the same texts, and the forms of its lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "base/format.hpp"
#include "command_line/command_line_fixture.hpp"
#include "index/signature_map.hpp"
#include "search/search_state.hpp"
#include "search/word_search.hpp"
#include "support/scripted_console.hpp"

namespace mirdan::command_line {
namespace {

using testing::read_file;
using testing::write_file;

// Runs mirdan find in-process on small texts and checks the lines it writes, its exit status and
// the index files it leaves. The broadest test takes the menu's word search as the reference:
// menu_search reads (path, offset) pairs off a scripted screen, found_sentences reads the same
// kind of pairs from JSON lines, and the two sets must be equal. The other tests mostly pin exact
// output, for editor lines, terminals, word files, folders and workers. Texts are written first,
// under relative names, and the commands are then given those names.
const std::string kSource = MIRDAN_SOURCE_DIR;
const char* const kLicences = "/usr/share/common-licenses";

// (path, offset) of a sentence shown.
using Shown = std::set<std::pair<std::string, std::int64_t>>;

// The sentences the menu's automatic search shows for words in text, one file at a time (the
// menu takes a sentence at an offset already shown in another file for known), thirty words
// at a time (the most its list holds).
Shown menu_search(const std::vector<std::string>& words, const std::vector<std::string>& texts) {
    index::SignatureMap associations;
    index::fill_map_words(associations.data(), associations.size(), 0xFFFF);
    // A set, because a sentence that holds words of two batches is shown once in each batch and
    // must count once.
    Shown shown;
    for (const std::string& text : texts) {
        // With room for thirty, 70 words go in batches of 30, 30 and 10; the std::min below ends
        // the last batch where the words end. The state is new for each batch, so no word of the
        // batch before is searched again.
        for (std::size_t from = 0; from < words.size(); from += search::SearchState::kListCapacity) {
            search::SearchState state;
            state.review_mode = search::ReviewMode::automatic;
            state.files[0].assign(text);
            state.file_count = 1;
            for (std::size_t w = from; w < std::min(words.size(), from + search::SearchState::kListCapacity); ++w) {
                state.words[static_cast<std::size_t>(state.word_count++)].assign(words[w]);
            }
            testing::ScriptedConsole console;
            search::word_search(console, state, associations);
            const std::string screen = console.output();
            // The line break in front ties the match to the start of a screen line, so the same
            // phrase in the middle of a line is not taken for a reference.
            const std::string lead = "\nin file " + text + " at position ";
            for (std::size_t at = screen.find(lead); at != std::string::npos; at = screen.find(lead, at + 1)) {
                // The screen gives positions in hexadecimal: 1b there is offset 27, the number
                // find's JSON writes in decimal. stoll stops at the first character that is no hex
                // digit, so what follows the position does not matter.
                shown.insert({text, std::stoll(screen.substr(at + lead.size()), nullptr, 16)});
            }
        }
    }
    return shown;
}

// The sentences of find's JSON lines, checked to come in text order, files in the order given.
Shown found_sentences(const std::string& json, const std::vector<std::string>& texts) {
    Shown found;
    // Only moves forward. A path that was not asked for, or one that comes back after a later
    // text, runs it to texts.size(), and from then on every further line fails as well.
    std::size_t file = 0;
    // Below zero at the start and again at each new text, so that a first sentence at offset 0
    // passes the strict comparison. A line without an offset reads as -1 and fails it.
    std::int64_t last = -1;
    for (const std::string& line : lines_of(json)) {
        Json object;
        EXPECT_TRUE(parse_json(line, object)) << line;
        const std::string path = data_bytes(object["path"]);
        const std::int64_t offset = object["offset"].number();
        while (file < texts.size() && texts[file] != path) ++file, last = -1;
        EXPECT_LT(file, texts.size()) << path << " out of the order given";
        EXPECT_GT(offset, last) << path << " " << offset << " out of text order, or twice";
        last = offset;
        found.insert({path, offset});
    }
    return found;
}

// find leaves indexes beside the texts it searches, so the tests work on copies and the folders
// the texts come from stay as they are.
class FindTest : public testing::TempDirTest {
protected:
    void copy_demo() {
        for (const char* name : {"BEES.TXT", "FLOWERS.TXT", "HIVES.TXT"}) {
            write_file(name, read_file(kSource + "/demo/" + name));
        }
    }
    // Licence texts under short names; false when the system has none.
    bool copy_licences(std::vector<std::string>& names) {
        for (const char* licence : {"GPL-3", "Apache-2.0", "Artistic", "MPL-2.0"}) {
            const std::string content = read_file(std::string(kLicences) + "/" + licence);
            // An empty read counts as a missing licence. Those copied before it stay written and
            // listed in names, so a caller that ignores the false still has only names of files
            // that were written.
            if (content.empty()) return false;
            std::string name = licence;
            // Without hyphen and dot, Apache-2.0 becomes Apache20.TXT: eight characters, then the
            // only dot of the name.
            std::erase(name, '-');
            std::erase(name, '.');
            names.push_back(name + ".TXT");
            write_file(names.back(), content);
        }
        return true;
    }
};

// The first n different words of text that an index holds (letters only, no stop words).
std::vector<std::string> words_of(const std::string& text, std::size_t n) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    std::string word;
    // The blank added at the end closes a word that runs to the end of the text, which would be
    // lost otherwise. Any byte but an ASCII letter separates, so "don't" gives "don" and "t".
    for (char c : text + " ") {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += c;
            continue;
        }
        std::string upper = word;
        // Clearing bit 0x20 makes a small ASCII letter a capital, q (0x71) to Q (0x51), and leaves
        // capitals alone. It would spoil other bytes, but word holds only letters.
        for (char& u : upper) u = static_cast<char>(u & ~0x20);
        // Words of three letters or fewer are dropped. The capitals serve only to tell repeats;
        // the word is returned as the text first spells it. A text with too few words gives fewer
        // than n.
        if (word.size() > 3 && seen.insert(upper).second) words.push_back(word);
        word.clear();
        if (words.size() == n) break;
    }
    return words;
}

// The menu matches by signature, so find is asked for --candidates here; its default keeps only
// sentences with the word itself and could give a smaller set.
TEST_F(FindTest, CandidatesAreTheSentencesTheMenusSearchShows) {
    copy_demo();
    std::vector<std::string> licences;
    const bool have_licences = copy_licences(licences);
    // The demo texts must stand first: cases that need no licences take the first three entries as
    // their list.
    std::vector<std::string> all = {"BEES.TXT", "FLOWERS.TXT", "HIVES.TXT"};
    all.insert(all.end(), licences.begin(), licences.end());
    struct Case {
        const char* name;
        std::vector<std::string> words;
        bool needs_licences;
    };
    // The word lists are made even when GPL-3 is absent. words_of then returns an empty list, and
    // the loop passes over that case before using it.
    const std::vector<Case> cases = {
        {"one word", {"queen"}, false},
        {"twins of one signature", {"cells"}, false},
        {"words that share sentences", {"queen", "bees", "colony", "workers"}, false},
        {"any case", {"QuEeN", "HONEY"}, false},
        {"a word with other bytes", {"don't", "caf\xc3\xa9"}, false},
        {"a stop word", {"the"}, false},
        {"words of licences", {"license", "software", "copyright", "warranty"}, true},
        {"more words than one walk takes", words_of(read_file(kSource + "/demo/BEES.TXT"), 45), false},
        {"more words than the menu's list", words_of(read_file(std::string(kLicences) + "/GPL-3"), 70), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_licences && !have_licences) continue;
        // One arm is a temporary, so the conditional yields a temporary vector in both cases;
        // binding it to a const reference keeps it alive until the end of this turn of the loop.
        const std::vector<std::string>& texts = c.needs_licences ? all : std::vector<std::string>(all.begin(), all.begin() + 3);
        std::vector<std::string> arguments = {"find", "--candidates", "--json"};
        // Each word gets its own -e, so that the arguments after them are all taken as paths.
        for (const std::string& w : c.words) arguments.insert(arguments.end(), {"-e", w});
        arguments.insert(arguments.end(), texts.begin(), texts.end());
        const Shown menu = menu_search(c.words, texts);
        for (std::size_t workers : {0, 3}) {
            SCOPED_TRACE(testing::visible(base::format("%zu workers", workers)));
            const CommandRun found = run(arguments, with_workers(workers));
            EXPECT_EQ(found_sentences(found.out, texts), menu);
            // Status 1 means that nothing was found, not that the command failed; a missing text
            // gives 2.
            EXPECT_EQ(found.status, menu.empty() ? 1 : 0);
        }
    }
    // Comes after the loop, so the cases on the demo texts have been checked even where the test
    // is reported as skipped.
    if (!have_licences) GTEST_SKIP() << "no licence texts in " << kLicences;
}

TEST_F(FindTest, ByDefaultASentenceHoldsTheWordItself) {
    copy_demo();
    // CELLS and CLEAN share a signature: the menu shows the cleaning too; find only the cells.
    const CommandRun candidates = run({"find", "--candidates", "-c", "cells", "BEES.TXT"});
    // Three of the four candidates hold the word. The mixed capitals show that the check for the
    // word itself ignores case, as the signature search does.
    const CommandRun words = run({"find", "-c", "CeLLs", "BEES.TXT"});
    EXPECT_EQ(candidates.out, "BEES.TXT:4\n");
    EXPECT_EQ(words.out, "BEES.TXT:3\n");
    for (const std::string& line : lines_of(run({"find", "cells", "BEES.TXT"}).out)) {
        std::string lower = line;
        // std::tolower is undefined for negative values, which a plain char past 0x7F may have,
        // hence the cast to unsigned char first.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(lower.find("cells"), std::string::npos) << line;
    }
    // A whole word only: "cell" is no part of "cells".
    EXPECT_EQ(run({"find", "cell", "BEES.TXT"}).out,
              "BEES.TXT:24:45:Fanning wings dry it until it is thick enough to keep, and then the bees seal "
              "each cell with a cap of wax.\n");
}

TEST_F(FindTest, EachSentenceOnceWithTheWordsItHolds) {
    write_file("T.TXT", "A cat and a dog met a cat.\nNo dog here.\nNothing else");
    // DOG repeats dog in another case and must not be listed as a second word; cat stands twice in
    // the first sentence and must give neither a second line nor a second entry.
    const CommandRun found = run({"find", "--json", "-e", "dog", "-e", "cat", "-e", "DOG", "T.TXT"});
    const std::vector<std::string> lines = lines_of(found.out);
    ASSERT_EQ(lines.size(), 2u) << found.out;
    Json first;
    ASSERT_TRUE(parse_json(lines[0], first));
    std::vector<std::string> words;
    for (const Json& w : first["words"].items()) words.push_back(data_bytes(w));
    EXPECT_EQ(words, (std::vector<std::string>{"dog", "cat"}));   // in the order given, each once
    EXPECT_EQ(data_bytes(first["sentence"]), "A cat and a dog met a cat.");
    Json second;
    ASSERT_TRUE(parse_json(lines[1], second));
    EXPECT_EQ(second["offset"].number(), 26);
    EXPECT_EQ(second["line"].number(), 2);
    EXPECT_EQ(second["column"].number(), 1);
    EXPECT_EQ(data_bytes(second["sentence"]), "No dog here.");
}

// Each line, read back as an editor reads it, points at the sentence's first bytes in the file.
TEST_F(FindTest, LinesPointAnEditorAtTheSentence) {
    copy_demo();
    std::vector<std::string> licences;
    copy_licences(licences);
    write_file("CRLF.TXT", "First line.\r\n\r\n   The  queen\r\n\tsleeps here.\r\nThe queen wakes.");
    // A colon in the name: the reader must not end the path at the first one, or read_file below
    // would be given "a".
    write_file("a:b.TXT", "One more queen.");
    std::vector<std::string> arguments = {"find", "-e", "queen", "-e", "license", "-e", "software"};
    for (const char* name : {"BEES.TXT", "HIVES.TXT", "CRLF.TXT", "a:b.TXT"}) arguments.push_back(name);
    arguments.insert(arguments.end(), licences.begin(), licences.end());
    const CommandRun found = run(arguments);
    std::size_t checked = 0;
    for (const std::string& line : lines_of(found.out)) {
        QuickfixLine place;
        ASSERT_TRUE(parse_quickfix(line, place)) << line;
        const std::vector<std::string> file_lines = lines_of(read_file(place.path));
        ASSERT_LE(place.line, static_cast<std::int64_t>(file_lines.size())) << line;
        // Lines and columns count from 1, the vector and string from 0. The assertions end the
        // test before an index past the end is used.
        const std::string& at = file_lines[static_cast<std::size_t>(place.line - 1)];
        ASSERT_LE(place.column, static_cast<std::int64_t>(at.size())) << line;
        // Only the first word can be compared with the file byte for byte, since runs of blanks
        // and line ends after it are folded in the output.
        const std::string first_word = place.text.substr(0, place.text.find(' '));
        EXPECT_EQ(at.substr(static_cast<std::size_t>(place.column - 1), first_word.size()), first_word) << line;
        // One line: no line end, no run of blanks.
        EXPECT_EQ(place.text.find_first_of("\r\n\t"), std::string::npos) << line;
        EXPECT_EQ(place.text.find("  "), std::string::npos) << line;
        ++checked;
    }
    // Guards against a loop that checked nothing. The bound has to be reached without the licences
    // too, as they may be absent.
    EXPECT_GT(checked, 12u);
    EXPECT_NE(found.out.find("CRLF.TXT:3:4:The queen sleeps here.\n"), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("a:b.TXT:1:1:One more queen.\n"), std::string::npos) << found.out;
}

TEST_F(FindTest, JsonCarriesBytesThatAreNotUtf8) {
    const std::string latin1 = "Le caf\xe9 du queen.";
    // Valid UTF-8 throughout, though it holds a quote and several control characters, so it must
    // go out as text with escapes and not as bytes.
    const std::string utf8 = "Le caf\xc3\xa9 \"du\" \x1b[2J\x7f\xc2\x9b queen\x01.";
    write_file("L1.TXT", latin1);
    write_file("U8.TXT", utf8);
    write_file("N\xff.TXT", "A queen.");
    const CommandRun found = run({"find", "--json", "queen", "L1.TXT", "U8.TXT", "N\xff.TXT"});
    const std::vector<std::string> lines = lines_of(found.out);
    ASSERT_EQ(lines.size(), 3u) << found.out;
    // No control byte of the texts in the lines themselves: each is escaped.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\x01\x1b\x7f"), std::string::npos) << line;
        // U+009B is a control character of two bytes in UTF-8. The pair is looked for as a whole,
        // because the byte 0xC2 alone also begins harmless characters.
        EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
    }
    Json object;
    ASSERT_TRUE(parse_json(lines[0], object)) << lines[0];
    EXPECT_TRUE(object["sentence"].has("bytes")) << lines[0];
    EXPECT_EQ(data_bytes(object["sentence"]), latin1);
    ASSERT_TRUE(parse_json(lines[1], object)) << lines[1];
    EXPECT_TRUE(object["sentence"].has("text")) << lines[1];
    EXPECT_EQ(data_bytes(object["sentence"]), utf8);
    ASSERT_TRUE(parse_json(lines[2], object)) << lines[2];
    EXPECT_TRUE(object["path"].has("bytes")) << lines[2];
    EXPECT_EQ(data_bytes(object["path"]), "N\xff.TXT");
}

TEST_F(FindTest, ATerminalSeesTheTextsBytesShownAndTheWordsMarked) {
    // The text carries two terminal sequences, one that sets the window title and one that clears
    // the screen.
    write_file("T.TXT", "The \x1b]0;owned\x07queen \x1b[2Jreigns.");
    const std::string piped = run({"find", "queen", "T.TXT"}).out;
    EXPECT_EQ(piped, "T.TXT:1:1:The \x1b]0;owned\x07queen \x1b[2Jreigns.\n");
    // Control bytes of the text turn into caret form, ESC to ^[ and BEL to ^G, so the terminal
    // does not act on them. The colour codes that find adds itself stay real.
    const std::string shown = run({"find", "queen", "T.TXT"}, on_terminal()).out;
    EXPECT_EQ(shown,
              "\x1b[35mT.TXT\x1b[0m:\x1b[32m1:1\x1b[0m:The ^[]0;owned^G\x1b[1mqueen\x1b[22m ^[[2Jreigns.\n");
    // A no_color value takes away the colours but not the caret form. The runs with --color=never
    // and with a dumb terminal must give these same bytes.
    const std::string plain = run({"find", "queen", "T.TXT"}, on_terminal("1")).out;
    EXPECT_EQ(plain, "T.TXT:1:1:The ^[]0;owned^Gqueen ^[[2Jreigns.\n");
    EXPECT_EQ(run({"find", "--color=never", "queen", "T.TXT"}, on_terminal()).out, plain);
    EXPECT_EQ(run({"find", "queen", "T.TXT"}, on_terminal("", "dumb")).out, plain);
    // Colour into a pipe when asked, the bytes as they are.
    EXPECT_EQ(run({"find", "--color=always", "queen", "T.TXT"}).out,
              "\x1b[35mT.TXT\x1b[0m:\x1b[32m1:1\x1b[0m:The \x1b]0;owned\x07\x1b[1mqueen\x1b[22m \x1b[2Jreigns.\n");
}

TEST_F(FindTest, CrossFindsTheWordsOfAFile) {
    copy_demo();
    write_file("CROSS", "pollen nectar. honey");   // "honey" ends no word: an index has it not
    const CommandRun cross = run({"find", "--cross", "CROSS", "BEES.TXT", "FLOWERS.TXT"});
    const CommandRun words = run({"find", "-e", "pollen", "-e", "nectar", "BEES.TXT", "FLOWERS.TXT"});
    EXPECT_EQ(cross.status, 0);
    EXPECT_EQ(cross.out, words.out);
    // Two empty outputs would be equal as well.
    EXPECT_FALSE(cross.out.empty());
}

TEST_F(FindTest, WordsFromAFileOneALine) {
    copy_demo();
    // The carriage returns must not become part of the words, and the empty line must not count as
    // a word.
    write_file("WORDS", "queen\r\n\r\ndrones\n");
    EXPECT_EQ(run({"find", "-f", "WORDS", "BEES.TXT"}).out, run({"find", "-e", "queen", "-e", "drones", "BEES.TXT"}).out);
}

TEST_F(FindTest, AFolderIsSearchedThroughPassingOverWhatIsNoText) {
    std::filesystem::create_directories("tree/b/deep");
    std::filesystem::create_directories("tree/.hidden");
    std::filesystem::create_directories("tree/a");
    const std::string text = "The queen rules.";
    // Every file holds the same matching sentence, so only its name or folder can be the reason
    // that one is left out.
    for (const char* name : {"tree/z.txt", "tree/a/one.txt", "tree/b/deep/two", "tree/b/Z.TXT", "tree/.hidden/no.txt",
                             "tree/.dot.txt", "tree/LOOK.AT", "tree/look.las", "tree/$TEMP$.$-$", "tree/$AVE-1T.---",
                             "tree/$AVE-1T.TMP", "tree/x.HSH.123-1.partial"}) {
        write_file(name, text);
    }
    // The length is given because the constructor would otherwise stop at the zero byte: 9 bytes
    // before it, the zero, and 6 after make 16.
    write_file("tree/binary.dat", std::string("The queen\0rules.", 16));
    write_file("tree/notes.hsh", text);
    const CommandRun found = run({"find", "-l", "queen", "tree"});
    // Names come in byte order within each folder, so Z.TXT (0x5A) stands before deep (0x64).
    EXPECT_EQ(found.out, "tree/a/one.txt\ntree/b/Z.TXT\ntree/b/deep/two\ntree/z.txt\n");
    EXPECT_EQ(found.err, "");
    // A file named on the command line is taken as it is.
    EXPECT_EQ(run({"find", "-l", "queen", "tree/.dot.txt", "tree/LOOK.AT"}).out, "tree/.dot.txt\ntree/LOOK.AT\n");
    // The indexes are built beside the texts, and nothing else is written.
    EXPECT_TRUE(testing::exists("tree/a/one.HSH"));
    EXPECT_FALSE(testing::exists("LOOK.AT"));
    // This is the note file that the menu's search writes into the current folder; a find must not
    // leave one there.
    EXPECT_FALSE(testing::exists("$AVE-1T.---"));
    EXPECT_FALSE(testing::exists("$T-E-M-P.HSH"));
}

TEST_F(FindTest, ALinkBackUpTheTreeIsNotWalkedRound) {
    std::filesystem::create_directories("tree/sub");
    write_file("tree/sub/T.TXT", "The queen rules.");
    // A relative target counts from the folder that holds the link: up leads to tree and here to
    // tree/sub, both folders the walk is already inside.
    std::filesystem::create_directory_symlink("..", "tree/sub/up");
    std::filesystem::create_directory_symlink(".", "tree/sub/here");
    std::filesystem::create_directory_symlink("sub", "tree/again");   // not round: walked
    // T.TXT is listed once for each way that is not a circle. Passing over every folder seen
    // before, not just the enclosing ones, would lose one of the two.
    EXPECT_EQ(run({"find", "-l", "queen", "tree"}).out, "tree/again/T.TXT\ntree/sub/T.TXT\n");
}

TEST_F(FindTest, NoPathIsTheCurrentFolder) {
    write_file("B.TXT", "A queen.");
    write_file("A.TXT", "Another queen.");
    // B.TXT is written first, yet the names come out sorted, and without a leading "./".
    EXPECT_EQ(run({"find", "queen"}).out, "A.TXT:1:1:Another queen.\nB.TXT:1:1:A queen.\n");
}

// Workers search the texts ahead; what is written, and in which order, is what one thread
// writes: lines, counts and names, messages between them, and texts whose output is more than
// the workers may hold ahead of the writer.
TEST_F(FindTest, WorkersWriteWhatOneThreadWrites) {
    copy_demo();
    std::vector<std::string> licences;
    copy_licences(licences);
    // Grown to just over 3 MiB. Each line holds queen, cells and comb, so the first two commands
    // write a line for every sentence of it.
    std::string many;
    while (many.size() < 3 * 1024 * 1024) many += "The queen lays her eggs in the cells of the comb.\n";
    // The missing text stands between two that exist, so its message falls in the middle of the
    // work and the texts after it must still be searched.
    std::vector<std::string> texts = {"BEES.TXT", "MISSING.TXT", "FLOWERS.TXT"};
    for (int i = 0; i < 4; ++i) {
        texts.push_back(base::format("MANY%d.TXT", i));
        write_file(texts.back(), many);
        texts.push_back("HIVES.TXT");
    }
    texts.insert(texts.end(), licences.begin(), licences.end());
    const std::vector<std::vector<std::string>> commands = {
        {"find", "-e", "queen", "-e", "cells", "-e", "license"},
        {"find", "--json", "--candidates", "-e", "queen", "-e", "software"},
        {"find", "-c", "-e", "comb"},
        {"find", "-l", "-e", "nectar"},
    };
    // Taken by value, since the paths are appended to it.
    for (std::vector<std::string> arguments : commands) {
        SCOPED_TRACE(arguments[1]);
        arguments.insert(arguments.end(), texts.begin(), texts.end());
        // No workers: this run is the reference for the threaded ones. The missing text makes the
        // status 2 although other texts have matches.
        const CommandRun alone = run(arguments);
        EXPECT_EQ(alone.status, 2);
        EXPECT_EQ(alone.err, "mirdan: MISSING.TXT: No such file or directory\n");
        for (std::size_t workers : {1, 2, 5}) {
            const CommandRun threaded = run(arguments, with_workers(workers));
            EXPECT_EQ(threaded.status, alone.status) << workers;
            EXPECT_TRUE(testing::SameBytes(alone.out, threaded.out)) << workers << " workers";
            EXPECT_EQ(threaded.err, alone.err) << workers;
        }
    }
}

TEST_F(FindTest, TheIndexIsTheOneTheMenuKeeps) {
    write_file("T.TXT", "The cat sat. A dog ran.");
    // Run only for the index it leaves behind; the output is not looked at.
    run({"find", "cat", "T.TXT"});
    EXPECT_BYTES(testing::bytes("00 00000000 4383 5383 00 0c000000 44a3 5213 00 17000000 00 ffffffff"), read_file("T.HSH"));
    // A stale index is built again, as the menu builds it.
    write_file("T.HSH", testing::bytes("00 00000000 00 ffffffff"));
    // Finding the sentence shows that the index just written over T.HSH was not used as it stood.
    EXPECT_EQ(run({"find", "cat", "T.TXT"}).out, "T.TXT:1:1:The cat sat.\n");
}

}  // namespace
}  // namespace mirdan::command_line
