// The one-walk searches held to those with one scan call per value (design_order_search): the
// same console bytes, files, exit, signature map, ring and known list, on texts of the
// benchmark corpus's shape, on damaged indexes and through every way a review can go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "base/program_exit.hpp"
#include "design_order_search.hpp"
#include "search/cross_search.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"

namespace mirdan::search {

using base::EndOfInput;
using base::ProgramExit;
using terminal::Console;

namespace {

namespace fs = std::filesystem;
using testing::ScriptedConsole;
using testing::bytes;
using testing::read_file;
using testing::write_file;

using SearchFunction = void (*)(Console&, SearchState&, const index::SignatureMap&);

struct Searches {
    SearchFunction word;
    SearchFunction cross;
};
const Searches kDesignOrder{design_order::word_search, design_order::cross_search};
const Searches kOneWalk{word_search, cross_search};

// One step of a scenario: a word search or a cross search with the keys it reads.
struct Step {
    bool cross;
    std::string keys;
    bool use_results = false;   // the * command before the step
};

struct Outcome {
    std::string console;
    std::string status;   // how the last step ended
    std::vector<std::pair<std::string, std::string>> files;
    index::SignatureMap map{};
    std::array<std::int32_t, 16> ring{};
    int ring_position = 0;
    int known_count = 0;
    std::string words;
};

class OneWalkSearch : public SearchTest {
protected:
    // Runs the scenario in a directory of its own, from the files and the state set up by
    // prepare, and collects everything it leaves.
    Outcome run(const Searches& searches, const std::string& directory,
                const std::function<void(SearchState&)>& prepare, const std::vector<Step>& steps) {
        fs::path home = fs::current_path();
        fs::create_directory(directory);
        fs::current_path(directory);
        SearchState state;
        prepare(state);
        Outcome out;
        for (const Step& step : steps) {
            if (step.use_results) {
                state.use_results = true;
                state.names.cross_index.assign(kResultsIndexName);
            }
            ScriptedConsole console(step.keys);
            out.status = "done";
            try {
                (step.cross ? searches.cross : searches.word)(console, state, associations_);
            } catch (const ProgramExit& e) {
                out.status = "exit " + std::to_string(e.status());
            } catch (const EndOfInput&) {
                out.status = "end of input";
            }
            out.console += console.output() + "|" + out.status + "|\n";
            // The ring after every step, not only the last.
            out.console += "ring " + std::to_string(state.scan.ring_position) + ":";
            for (std::int32_t v : state.scan.ring) out.console += " " + std::to_string(v);
            out.console += "\n";
        }
        for (const auto& entry : fs::directory_iterator(".")) {
            out.files.emplace_back(entry.path().filename().string(),
                                   read_file(entry.path().filename().string()));
        }
        std::sort(out.files.begin(), out.files.end());
        out.map = state.signature_map;
        out.ring = state.scan.ring;
        out.ring_position = state.scan.ring_position;
        out.known_count = state.known.count();
        for (int w = 0; w < state.word_count; ++w) {
            out.words += std::string(state.words[static_cast<std::size_t>(w)].view()) + ",";
        }
        fs::current_path(home);
        return out;
    }

    // Both searches on the same scenario, compared byte for byte; the design order's outcome.
    Outcome expect_same(const std::function<void(SearchState&)>& prepare,
                        const std::vector<Step>& steps) {
        Outcome before = run(kDesignOrder, "design-" + std::to_string(runs_), prepare, steps);
        Outcome after = run(kOneWalk, "walk-" + std::to_string(runs_), prepare, steps);
        ++runs_;
        EXPECT_BYTES(before.console, after.console);
        EXPECT_EQ(before.files.size(), after.files.size());
        for (std::size_t i = 0; i < std::min(before.files.size(), after.files.size()); ++i) {
            EXPECT_EQ(before.files[i].first, after.files[i].first);
            EXPECT_BYTES(before.files[i].second, after.files[i].second) << before.files[i].first;
        }
        EXPECT_EQ(before.map, after.map);
        EXPECT_EQ(before.ring, after.ring);
        EXPECT_EQ(before.ring_position, after.ring_position);
        EXPECT_EQ(before.known_count, after.known_count);
        EXPECT_EQ(before.words, after.words);
        return before;
    }

    int runs_ = 0;
};

// Texts of the benchmark corpus's shape, small: content words of a Zipf-like vocabulary mixed
// with stop words, sentences of 5 to 40 words, numbers, abbreviations, LF or CR LF lines.
// The content word of a rank (0 the most common).
std::string corpus_word(unsigned rank) {
    static const char* kSyllables[] = {"ba", "cre", "dor", "fi", "gan", "hol", "ik", "jum",
                                       "ke", "lo", "mar", "ne", "os", "pra", "qui", "ru"};
    std::string w;
    std::mt19937 wr(rank * 7919 + 3);
    unsigned n = 1 + wr() % 3;
    for (unsigned i = 0; i < n; ++i) w += kSyllables[wr() % 16];
    return w;
}

std::string corpus_text(std::mt19937& rng, std::size_t size, bool crlf) {
    static const char* kStop[] = {"the", "of", "and", "to", "a", "in", "is", "that", "it", "for"};
    static const char* kAbbreviations[] = {"e.g.", "i.e.", "Dr.", "U.S.", "No.", "etc."};
    auto word = corpus_word;
    std::string out;
    std::size_t column = 0;
    auto emit = [&](const std::string& token) {
        if (column + token.size() > 70) {
            out += crlf ? "\r\n" : "\n";
            column = 0;
        } else if (!out.empty()) {
            out += ' ';
            ++column;
        }
        out += token;
        column += token.size();
    };
    while (out.size() < size) {
        unsigned words = 5 + rng() % 36;
        for (unsigned i = 0; i < words; ++i) {
            unsigned r = rng() % 1000;
            std::string token;
            if (r < 420) token = kStop[rng() % 10];
            else if (r < 432) token = std::to_string(rng() % 100) + "." + std::to_string(rng() % 100);
            else if (r < 438) token = kAbbreviations[rng() % 6];
            else token = word(static_cast<unsigned>(1.0 / (1e-3 + std::uniform_real_distribution<>(0, 1)(rng))) % 400);
            if (i == 0 && !token.empty()) token[0] = static_cast<char>(std::toupper(token[0]));
            if (i + 1 == words) token += ".";
            emit(token);
        }
    }
    return out;
}

// Common to rare, as the benchmark's words are.
const unsigned kCorpusRanks[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 1000};


TEST_F(OneWalkSearch, CorpusShapeAutomaticThenCrossOfTheResults) {
    auto prepare = [](SearchState& state) {
        std::mt19937 rng(7);
        for (int f = 0; f < 4; ++f) {
            std::string name = "T0" + std::to_string(f) + ".TXT";
            write_file(name, corpus_text(rng, 6000 + 3000 * f, f % 2 == 1));
            state.files[static_cast<std::size_t>(state.file_count++)].assign(name);
        }
        for (unsigned rank : kCorpusRanks) {
            state.words[static_cast<std::size_t>(state.word_count++)].assign(
                corpus_word(rank));
        }
        state.review_mode = ReviewMode::automatic;
    };
    Outcome out = expect_same(prepare, {{false, ""}, {true, "", true}, {true, "T01.TXT\n"}});
    EXPECT_GT(out.console.size(), 10000u);   // the scenario reviews many hits
}

// Damaged and unusual indexes, each searched for the listed words and then crossed with A.TXT.
struct IndexCase {
    const char* name;
    std::string index;
};
const IndexCase kIndexCases[] = {
    {"pairs before the first marker", bytes("4383 5383 00 0c000000 4383 44a3 00 ffffffff")},
    {"cut inside a marker", bytes("00 00000000 4383 00 0c000000 4383 00 17")},
    {"cut inside a pair", bytes("00 00000000 4383 5383 00 0c000000 4383 44")},
    {"negative marker mid-index", bytes("00 00000000 4383 00 feffffff 4383 00 0c000000 4383")},
    {"negative marker holding the pair in its offset", bytes("00 00000000 4383 00 114383ff 4383 00 ffffffff")},
    {"no end marker", bytes("00 00000000 4383 5383 00 17000000 4383 4383")},
    {"offset past the text", bytes("00 00000000 4383 00 00100000 4383 00 ffffffff")},
    {"only pairs", bytes("4383 4383 44a3 4383")},
    {"empty", ""},
    {"pair with a zero signature byte", bytes("00 00000000 4300 4383 00 0c000000 4383 00 ffffffff")},
    {"many markers", [] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += bytes("00") + std::string(1, static_cast<char>(i)) + bytes("000000 4383");
         return s + bytes("00 ffffffff");
     }()},
};

// An index cut inside a marker after n markers: the scan still reduces the ring position,
// which only shows when it stands at 16 there.
std::vector<IndexCase> damaged_indexes() {
    std::vector<IndexCase> cases(std::begin(kIndexCases), std::end(kIndexCases));
    for (int n = 1; n <= 16; ++n) {
        std::string index;
        for (int i = 0; i < n; ++i) index += bytes("00") + std::string(1, static_cast<char>(i)) + bytes("000000 4383");
        cases.push_back({"cut inside a marker after some markers", index + bytes("00 17")});
    }
    return cases;
}

TEST_F(OneWalkSearch, DamagedIndexes) {
    // Over a text the indexes may fit, and over an empty one, whose image holds no bytes at all.
    for (const char* text : {"The cat sat. A cat sang. Cats.\rcat. Dog cat\x1a cat.", ""}) {
        for (const IndexCase& c : damaged_indexes()) {
            SCOPED_TRACE(std::string(c.name) + (*text ? "" : ", empty text"));
            auto prepare = [&](SearchState& state) {
                write_file("A.TXT", kTextA);
                write_file("B.TXT", text);
                write_file("B.HSH", c.index);
                // Stamped as a build of B.TXT is, so that the damaged index is the one searched.
                std::filesystem::last_write_time("B.HSH", std::filesystem::last_write_time("B.TXT"));
                for (const char* f : {"A.TXT", "B.TXT"}) {
                    state.files[static_cast<std::size_t>(state.file_count++)].assign(f);
                }
                for (const char* w : {"cat", "dog", "sat"}) {
                    state.words[static_cast<std::size_t>(state.word_count++)].assign(w);
                }
                state.review_mode = ReviewMode::automatic;
            };
            expect_same(prepare, {{false, ""}, {true, "B.TXT\n"}, {true, "", true}});
        }
    }
}

TEST_F(OneWalkSearch, WordListedTwiceAndTwoWordsSharingAPair) {
    // CAT and CBS have the one pair 43 83.
    auto prepare = [](SearchState& state) {
        write_file("A.TXT", kTextA);
        write_file("B.TXT", "Cat cat cbs. Dog cat. Cbs.");
        for (const char* f : {"A.TXT", "B.TXT"}) {
            state.files[static_cast<std::size_t>(state.file_count++)].assign(f);
        }
        for (const char* w : {"cat", "dog", "Cat", "cbs", "cat"}) {
            state.words[static_cast<std::size_t>(state.word_count++)].assign(w);
        }
        state.review_mode = ReviewMode::automatic;
    };
    expect_same(prepare, {{false, ""}, {true, "B.TXT\n"}});
}

// Manual reviews: an abort at the first, a middle and the last hit, L at a hit, unknown keys.
TEST_F(OneWalkSearch, ManualReviewsWithAbortsAndTheNoteReviewer) {
    auto prepare = [](SearchState& state) {
        std::mt19937 rng(11);
        write_file("A.TXT", kTextA);
        write_file("C.TXT", corpus_text(rng, 3000, true));
        for (const char* f : {"A.TXT", "C.TXT"}) {
            state.files[static_cast<std::size_t>(state.file_count++)].assign(f);
        }
        for (const std::string& w : {std::string("cat"), corpus_word(0), corpus_word(3)}) {
            state.words[static_cast<std::size_t>(state.word_count++)].assign(w);
        }
    };
    // How many prompts a full review shows.
    Outcome full = expect_same(prepare, {{false, std::string(2000, 'y')}});
    std::size_t prompts = 0;
    for (std::size_t at = full.console.find(kPrompt); at != std::string::npos;
         at = full.console.find(kPrompt, at + 1)) {
        ++prompts;
    }
    ASSERT_GT(prompts, 4u);
    for (std::size_t abort_at : {std::size_t{1}, prompts / 2, prompts}) {
        SCOPED_TRACE(abort_at);
        std::string keys;
        for (std::size_t k = 1; k < abort_at; ++k) keys += "ysx"[k % 3] == 'x' ? "xs" : std::string(1, "ysx"[k % 3]);
        expect_same(prepare, {{false, keys + "a"}, {true, "C.TXT\n" + std::string(2000, 's')}});
    }
    expect_same(prepare, {{false, "lvrylcry" + std::string(2000, 'y')}});
    expect_same(prepare, {{false, "yys"}});   // input ends at a prompt
}

// An abort at a later word of a file: the map holds the sentences of the earlier words' hits
// in that file too, and the results index is written from it.
TEST_F(OneWalkSearch, AbortAtALaterWordKeepsTheSentencesOfTheEarlierWords) {
    auto prepare = [](SearchState& state) {
        write_file("A.TXT", "The cat sat. A dog ran. Fish swim.");
        write_file("B.TXT", "The cat ate.");
        for (const char* f : {"A.TXT", "B.TXT"}) {
            state.files[static_cast<std::size_t>(state.file_count++)].assign(f);
        }
        for (const char* w : {"cat", "fish", "dog"}) {
            state.words[static_cast<std::size_t>(state.word_count++)].assign(w);
        }
    };
    expect_same(prepare, {{false, "ysa"}, {true, "", true}});
    expect_same(prepare, {{false, "ys"}});   // input ends at the third word's hit
}

// The cross search after an aborted word search, with the results used, and with LOOK.AT
// listed while the cross search appends to it.
TEST_F(OneWalkSearch, CrossSearchesAfterTheResultsCommand) {
    auto prepare = [](SearchState& state) {
        std::mt19937 rng(5);
        write_file("A.TXT", kTextA);
        write_file("C.TXT", corpus_text(rng, 4000, false));
        for (const char* f : {"C.TXT", "A.TXT", "LOOK.AT"}) {
            state.files[static_cast<std::size_t>(state.file_count++)].assign(f);
        }
        for (const std::string& w : {corpus_word(1), std::string("cat"), corpus_word(2)}) {
            state.words[static_cast<std::size_t>(state.word_count++)].assign(w);
        }
        state.review_mode = ReviewMode::automatic;
    };
    expect_same(prepare, {{false, ""}, {true, "", true}, {false, "", true}, {true, "C.TXT\n"},
                          {true, "LOOK.AT\n"}});
}

}  // namespace
}  // namespace mirdan::search
