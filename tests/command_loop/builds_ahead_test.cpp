// A cold search builds the indexes of the files ahead on workers and commits each at its file's
// turn: what it shows and leaves is what the search on one thread (MIRDAN_THREADS=1) shows and
// leaves, also when it is aborted, ended by a signal or by a fatal write on a worker, and when a
// text read ahead is rewritten before its turn.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "command_loop/same_on_threads.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"
#include "system/signals.hpp"

namespace mirdan::command_loop {

namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

std::string text_of(int n) {
    std::mt19937 rng(static_cast<unsigned>(n));
    static const char* kWords[] = {"cat", "dog", "the", "fish", "bee", "owl", "ran", "sat", "a", "of"};
    std::string text;
    for (int i = 0; i < 300 + 40 * n; ++i) {
        text += kWords[rng() % 10];
        text += rng() % 6 == 0 ? ". " : rng() % 9 == 0 ? "\r\n" : " ";
    }
    return text;
}

// A text whose sentences hold the words often: an automatic search of it makes thousands of
// hits, more than the hits made ahead of a file's turn at once. Some sentences are long (they
// break into many lines and are cut at 500 characters), one begins before the first full stop.
std::string text_of_many_hits(int n, int sentences) {
    std::mt19937 rng(static_cast<unsigned>(100 + n));
    static const char* kWords[] = {"cat", "dog", "the", "Cat", "bee", "owl", "ran", "sat", "a", "of", "CATS"};
    std::string text = "cat owl opens the text";
    for (int i = 0; i < sentences; ++i) {
        const std::size_t length = rng() % 40 == 0 ? 120 + rng() % 60 : 3 + rng() % 12;
        text += i == 0 ? " " : ". ";
        for (std::size_t w = 0; w < length; ++w) {
            text += kWords[rng() % 11];
            text += rng() % 7 == 0 ? "\r\n" : " ";
        }
        text += kWords[rng() % 11];
    }
    return text + ".";
}

// A text of filler in which the words are rare: fewer hits than the text has pages, so that
// the sentences of its hits made ahead are read one call each. Among them the longest that a
// sentence reader looks at (500 characters, every one a CR LF pair), and
// at the text's end a sentence ended by 0x1A or one without a full stop.
std::string text_of_few_hits(int n) {
    std::mt19937 rng(static_cast<unsigned>(200 + n));
    static const char* kFiller[] = {"the", "a", "of", "ran", "sat", "bee", "fish"};
    std::string text = "Filler";
    for (int k = 0; k < 12; ++k) {
        for (int w = 4000 + static_cast<int>(rng() % 4000); w > 0; --w) {
            text += rng() % 8 == 0 ? ". " : " ";
            text += kFiller[rng() % 7];
        }
        switch (k % 3) {
        case 0: text += ". A cat sat"; break;
        case 1:
            text += ". owl";
            text.append(498, ' ');
            text += "cat";
            break;
        default:
            text += ".";
            for (int i = 0; i < 520; ++i) text += "\r\n";
            text += "owl cat. ";
            break;
        }
    }
    return text + (n % 2 == 0 ? ". The last cat" : ". A cat at the end \x1A and no more");
}

class BuildsAhead : public testing::TempDirTest {
protected:
    // The keys run from the start of the loop in a folder of their own, with threads workers,
    // over texts A.TXT to F.TXT.
    // How the texts and the console of a run are made.
    struct Setting {
        int sentences_per_text = 0;   // texts of many hits when not 0
        bool few_hits = false;        // texts of few hits in much filler
        bool marks_words = false;
        bool meddle_at_output = false;
    };
    Setting setting_;

    Outcome run(const char* threads, const std::string& keys, const std::function<void()>& before = {},
                const std::function<void()>& meddle = {}, const std::string& after = "file is") {
        const fs::path home = fs::current_path();
        const std::string folder = std::string("run-") + threads + "-" + std::to_string(runs_++);
        fs::create_directory(folder);
        fs::current_path(folder);
        for (int n = 0; n < 6; ++n) {
            write_file(std::string(1, static_cast<char>('A' + n)) + ".TXT",
                       setting_.few_hits              ? text_of_few_hits(n)
                       : setting_.sentences_per_text ? text_of_many_hits(n, setting_.sentences_per_text)
                                                     : text_of(n));
        }
        testing::ScopedVariable workers("MIRDAN_THREADS", threads);
        if (before) before();
        MeddlingConsole console(keys, meddle, after);
        console.set_marks_words(setting_.marks_words);
        if (setting_.meddle_at_output) console.meddle_at_output();
        Outcome out = outcome_of(console);
        fault::clear();
        fs::current_path(home);
        return out;
    }

    void expect_same(const std::string& keys, const std::function<void()>& before = {},
                     const std::function<void()>& meddle = {}, const std::string& after = "file is") {
        const Outcome one = run("1", keys, before, meddle, after);
        const Outcome many = run("4", keys, before, meddle, after);
        expect_same_outcomes(one, many);
    }

    int runs_ = 0;
};

const std::string kListed = "fA.TXT\nfB.TXT\nfC.TXT\nfD.TXT\nfE.TXT\nfF.TXT\n";

TEST_F(BuildsAhead, AColdSearchIsTheSearchOnOneThread) {
    expect_same("awcat\nwowl\n" + kListed + "g*cq");
    expect_same("awcat\n" + kListed + "cB.TXT\ngq");   // a cross search first
}

TEST_F(BuildsAhead, AnAbortLeavesTheIndexesOfTheFilesReached) {
    // Manual: every hit of A and B included, the first of C aborts.
    expect_same("wcat\n" + kListed + "g" + std::string(400, 'y'));
    for (std::size_t at : {1u, 30u, 80u}) {
        SCOPED_TRACE(at);
        expect_same("wcat\n" + kListed + "g" + std::string(at, 'y') + "aq");
    }
}

TEST_F(BuildsAhead, AFatalWriteOnAWorkerIsRaisedAtItsFilesTurn) {
    for (const char* index : {"A.HSH", "D.HSH", "F.HSH"}) {
        SCOPED_TRACE(index);
        expect_same("awcat\n" + kListed + "gq", [&] { fault::end_program_after(index, 10, SIGTERM); });
        expect_same("awcat\n" + kListed + "gq", [&] { fault::fail_writes_after(index, 7); });
        // An index built ahead is synced on its worker; a sync that fails fails its commit.
        expect_same("awcat\n" + kListed + "gq", [&] { fault::fail_syncs_of(index); });
    }
}

TEST_F(BuildsAhead, ASignalEndsTheSearchAtOnce) {
    system::note_ending_signals();
    expect_same("awcat\n" + kListed + "gq", [] { ASSERT_EQ(std::raise(SIGINT), 0); });
}

TEST_F(BuildsAhead, ATextRewrittenBeforeItsTurnIsIndexedAsItIsThen) {
    auto rewrite = [] {
        write_file("D.TXT", "A cat and another cat. Then no cat at all.");
        fs::last_write_time("D.TXT", fs::last_write_time("D.TXT") + std::chrono::seconds(5));
    };
    expect_same("wcat\n" + kListed + "g" + std::string(400, 'y') + "q", {}, rewrite);
}

// A warm search walks the stored indexes of the files ahead on workers.
TEST_F(BuildsAhead, AWarmSearchIsTheSearchOnOneThread) {
    expect_same("awcat\nwowl\nwdog\n" + kListed + "gg*cq");
    for (std::size_t at : {1u, 25u, 70u}) {
        SCOPED_TRACE(at);
        expect_same("awcat\nwowl\n" + kListed + "gm" + "g" + std::string(at, 'y') + "aq");
    }
}

// A warm automatic search makes the hits of the files ahead on workers: texts of thousands of
// hits, words that share a pair (cat and CAT), words marked or not, chains of searches.
TEST_F(BuildsAhead, HitsMadeAheadAreTheHitsOfTheSearchOnOneThread) {
    setting_.sentences_per_text = 1500;
    for (bool marks : {false, true}) {
        SCOPED_TRACE(marks);
        setting_.marks_words = marks;
        expect_same("awcat\nwowl\nwCAT\nwdog\n" + kListed + "ggg*g*cq");
    }
    // A manual search after an automatic one, and an automatic one after a manual one.
    expect_same("awcat\nwowl\n" + kListed + "gg" + "m" + "g" + std::string(50, 'y') + "a" + "ag" + "q");
}

// Texts of few hits, each sentence read ahead by a call of its own, the longest among them,
// and the files looked ahead further.
TEST_F(BuildsAhead, FewHitsInMuchTextMadeAheadAreTheHitsOfTheSearchOnOneThread) {
    setting_.few_hits = true;
    expect_same("awcat\nwowl\n" + kListed + "gg*gq");
}

// An automatic search ended while the hits of the files ahead are made: by a signal at a write
// of the note file or a fatal write of the result text, in the first file or further on.
TEST_F(BuildsAhead, ASearchEndedWhileHitsAreMadeAheadLeavesWhatOneThreadLeaves) {
    setting_.sentences_per_text = 1500;
    for (long at : {1000L, 200000L, 900000L}) {
        SCOPED_TRACE(at);
        expect_same("awcat\nwowl\nwdog\n" + kListed + "gg", [&] { fault::end_program_after("$AVE", at, SIGTERM); });
        expect_same("awcat\nwowl\nwdog\n" + kListed + "gg", [&] { fault::fail_writes_after("$TEMP$", at); });
    }
}

// Texts rewritten while a warm automatic search goes on, before their turn: one grown (its
// index built again at its turn), one cut short beneath the image its hits are made from.
TEST_F(BuildsAhead, ATextRewrittenWhileItsHitsAreMadeAheadIsSearchedAsItIsThen) {
    setting_.sentences_per_text = 1500;
    setting_.meddle_at_output = true;
    const auto grow = [] {
        write_file("C.TXT", read_file("C.TXT") + " A cat and another cat. Then no cat at all.");
        fs::last_write_time("C.TXT", fs::last_write_time("C.TXT") + std::chrono::seconds(5));
    };
    const auto cut = [] { fs::resize_file("C.TXT", 2000); };
    for (bool few : {false, true}) {
        setting_.few_hits = few;
        for (const auto& meddle : {std::function<void()>(grow), std::function<void()>(cut)}) {
            expect_same("awcat\nwowl\n" + kListed + "g" + "gq", {}, meddle, "file is B.TXT word is OWL");
        }
    }
}

// An index walked ahead whose text is rewritten before its turn: the turn builds it again
// and walks the new one.
TEST_F(BuildsAhead, AnIndexWalkedAheadIsTakenOnlyWhenItIsTheOneOpened) {
    auto rewrite = [] {
        write_file("C.TXT", "A cat and another cat. Then no cat at all.");
        fs::last_write_time("C.TXT", fs::last_write_time("C.TXT") + std::chrono::seconds(5));
    };
    // The second search, manual, meddles at its first prompt in B's second pass (only this
    // search looks for owl): the walk of C is made by then.
    expect_same("awcat\n" + kListed + "gm" + "wowl\n" + "g" + std::string(400, 'y') + "q", {}, rewrite,
                "file is B.TXT word is OWL");
}

}  // namespace
}  // namespace mirdan::command_loop
