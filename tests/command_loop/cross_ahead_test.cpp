// A cross search walks the indexes of the files ahead for its first group of signatures on
// workers, in automatic mode each later group of a file while the group before it is replayed,
// and on a console without a text screen makes the hits of those walks ahead too (with no word
// listed as with words): what it shows and leaves is what the search on one thread
// (MIRDAN_THREADS=1) shows and leaves, cold or warm, automatic or manual and aborted, over a
// cross index of several groups or the results, and when a text walked ahead is rewritten
// before its turn.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "command_loop/same_on_threads.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_loop {

namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

const char* const kWords[] = {"cat", "dog", "the", "Cat", "bee", "owl", "ran", "sat", "a", "of", "CATS", "fish"};

// A listed text of the words above: of a few hits a cross signature, or of many (thousands in
// all, more than the hits made ahead of a file's turn at once; some sentences long, broken into
// many lines and cut at 500 characters).
std::string listed_text(int n, bool many_hits) {
    std::mt19937 rng(static_cast<unsigned>(200 + n));
    const int sentences = many_hits ? 1200 : 40 + 10 * n;
    std::string text = "owl opens the text";
    for (int i = 0; i < sentences; ++i) {
        const std::size_t length = many_hits && rng() % 40 == 0 ? 120 + rng() % 60 : 2 + rng() % 10;
        text += ". ";
        for (std::size_t w = 0; w < length; ++w) {
            text += kWords[rng() % 12];
            text += rng() % 7 == 0 ? "\r\n" : " ";
        }
        text += kWords[rng() % 12];
    }
    return text + ".";
}

// The cross file: words of signatures no listed text holds ("bb" to "zzzz") around the listed
// texts' words, which come back, so that its index holds more than one walk's different
// signatures (three groups). The first group finds the sentences of two words, the later
// groups those of the others, and some sentences found before.
std::string cross_text() {
    std::string text = "Owl sat";
    for (int i = 0; i < 78; ++i) {
        text += ' ';
        text += std::string(static_cast<std::size_t>(2 + i / 26), static_cast<char>('b' + i % 25));
        if (i == 40) text += " fish. Of dog";
        if (i == 60) text += " bee. A cat ran";
    }
    return text + ". The owl and the cat.";
}

class CrossAhead : public testing::TempDirTest {
protected:
    struct Setting {
        bool many_hits = false;
        bool marks_words = false;
        bool shared_name = false;   // B.DOC beside B.TXT: their index name is shared
    };
    Setting setting_;

    // The keys run from the start of the loop in a folder of their own, with threads workers,
    // over texts A.TXT to F.TXT and the cross file X.TXT.
    Outcome run(const char* threads, const std::string& keys, const std::function<void()>& meddle,
                const std::string& after) {
        const fs::path home = fs::current_path();
        const std::string folder = std::string("run-") + threads + "-" + std::to_string(runs_++);
        fs::create_directory(folder);
        fs::current_path(folder);
        for (int n = 0; n < 6; ++n) {
            write_file(std::string(1, static_cast<char>('A' + n)) + ".TXT", listed_text(n, setting_.many_hits));
        }
        write_file("X.TXT", cross_text());
        if (setting_.shared_name) write_file("B.DOC", listed_text(9, setting_.many_hits));
        testing::ScopedVariable workers("MIRDAN_THREADS", threads);
        MeddlingConsole console(keys, meddle, after);
        console.set_marks_words(setting_.marks_words);
        console.meddle_at_output();
        Outcome out = outcome_of(console);
        fs::current_path(home);
        return out;
    }

    void expect_same(const std::string& keys, const std::function<void()>& meddle = {},
                     const std::string& after = "") {
        const Outcome one = run("1", keys, meddle, after);
        const Outcome many = run("4", keys, meddle, after);
        expect_same_outcomes(one, many);
    }

    int runs_ = 0;
};

const std::string kListed = "fA.TXT\nfB.TXT\nfC.TXT\nfD.TXT\nfE.TXT\nfF.TXT\n";
// A word search first, of a word no text holds, leaves every listed text's index stored: the
// cross searches after it are warm.
const std::string kWarm = "awxylophone\n" + kListed + "g";

// Cold and warm, the cross file's index or the results as the cross index, cross searches in a
// chain, a word search after them.
TEST_F(CrossAhead, ACrossSearchIsTheSearchOnOneThread) {
    for (bool many_hits : {false, true}) {
        SCOPED_TRACE(many_hits);
        setting_.many_hits = many_hits;
        expect_same("a" + kListed + "cX.TXT\nq");                       // cold
        expect_same(kWarm + "cX.TXT\n" + "cX.TXT\nq");                  // warm, then all known
        expect_same(kWarm + "cX.TXT\n*c" + "wcat\ng*c" + "g*g*cq");   // the results as the cross index
        expect_same(kWarm + "cX.TXT\n" + "*c" + "wowl\ngq");
    }
}

// Listed files whose index the turn takes as ever: the cross file itself, the result text that
// the search appends to, and two texts of one index name.
TEST_F(CrossAhead, FilesOfTheirOwnStreamsOrSharedIndexesAreSearchedAsOnOneThread) {
    setting_.shared_name = true;
    const std::string more = "fX.TXT\nfLOOK.AT\nfB.DOC\n";
    expect_same(kWarm + more + "cX.TXT\nq");
    expect_same(kWarm + more + "cX.TXT\n" + "cX.TXT\n" + "wcat\ng*cq");
}

// The hits made ahead, of the first group and of the later ones, the words marked or not, are
// the hits made at their turn on one thread.
TEST_F(CrossAhead, HitsMadeAheadAreTheHitsOfTheSearchOnOneThread) {
    setting_.many_hits = true;
    for (bool marks : {false, true}) {
        SCOPED_TRACE(marks);
        setting_.marks_words = marks;
        expect_same(kWarm + "cX.TXT\n" + "wcat\ng*cq");
    }
}

// A manual cross search aborted at chosen hits: in the first group of the first file, in a
// later group, in a later file; and an automatic one after it.
TEST_F(CrossAhead, AnAbortedManualSearchIsTheSearchOnOneThread) {
    for (std::size_t at : {0u, 20u, 45u, 90u, 140u, 250u, 400u}) {
        SCOPED_TRACE(at);
        expect_same(kWarm + "m" + "cX.TXT\n" + std::string(at, 'y') + "a" + "acX.TXT\nq");
        expect_same(kWarm + "m" + "cX.TXT\n" + std::string(at, 's') + "aq");
    }
}

// A text rewritten while the search is at the file before it, after its index was walked ahead:
// grown (its index built again at its turn), cut short beneath the image its hits are made from,
// rewritten whole, or replaced by another file of the same size and time.
TEST_F(CrossAhead, ATextRewrittenBeforeItsTurnIsSearchedAsItIsThen) {
    const auto grow = [] {
        write_file("C.TXT", read_file("C.TXT") + " A cat and another cat. Then no owl at all.");
        fs::last_write_time("C.TXT", fs::last_write_time("C.TXT") + std::chrono::seconds(5));
    };
    const auto cut = [] { fs::resize_file("C.TXT", 2000); };
    const auto rewrite = [] {
        write_file("C.TXT", "A cat and another cat. Then no owl at all.");
        fs::last_write_time("C.TXT", fs::last_write_time("C.TXT") + std::chrono::seconds(5));
    };
    // Another file in its place, of the same size and time, its index taken as it stands: the
    // later groups must not read the text replaced.
    const auto replace = [] {
        std::string other = read_file("C.TXT");
        for (std::size_t at = other.find("cat"); at != std::string::npos; at = other.find("cat", at + 3)) {
            other.replace(at, 3, "dog");
        }
        write_file("C.NEW", other);
        fs::last_write_time("C.NEW", fs::last_write_time("C.TXT"));
        fs::rename("C.NEW", "C.TXT");
    };
    for (const auto& meddle : {std::function<void()>(grow), std::function<void()>(cut), std::function<void()>(rewrite),
                               std::function<void()>(replace)}) {
        setting_.many_hits = true;
        expect_same(kWarm + "cX.TXT\nq", meddle, "in file B.TXT");
        setting_.many_hits = false;
        expect_same(kWarm + "m" + "cX.TXT\n" + std::string(400, 'y') + "aq", meddle, "in file B.TXT");
    }
}

}  // namespace
}  // namespace mirdan::command_loop
