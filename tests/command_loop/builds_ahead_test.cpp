// A cold search builds the indexes of the files ahead on workers and commits each at its file's
// turn: what it shows and leaves is what the search on one thread (MIRDAN_THREADS=1) shows and
// leaves, also when it is aborted, ended by a signal or by a fatal write on a worker, and when a
// text read ahead is rewritten before its turn.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "base/program_exit.hpp"
#include "command_loop/command_loop.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"
#include "system/signals.hpp"

namespace mirdan::command_loop {

using base::EndOfInput;
using base::ProgramExit;

namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// A console that, at the first key read after the screen shows `after` (and then a prompt),
// does something to the folder first, as another program might while the search waits there.
class MeddlingConsole final : public testing::ScriptedConsole {
public:
    MeddlingConsole(std::string keys, std::function<void()> meddle, std::string after)
        : ScriptedConsole(std::move(keys)), meddle_(std::move(meddle)), after_(std::move(after)) {}

    // Meddles at the first output that shows after, prompt or not: for a search that asks nothing.
    void meddle_at_output() { at_output_ = true; }

protected:
    void write_output(std::string_view bytes) override {
        ScriptedConsole::write_output(bytes);
        if (!at_output_ || !meddle_) return;
        // The bytes written and those before them that may begin the text looked for.
        tail_.append(bytes);
        const bool shown = tail_.find(after_) != std::string::npos;
        if (tail_.size() > after_.size()) tail_.erase(0, tail_.size() - after_.size());
        if (!shown) return;
        auto meddle = std::move(meddle_);
        meddle_ = nullptr;
        meddle();
    }
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, terminal::InputMode mode) override {
        if (meddle_ && due()) {
            auto meddle = std::move(meddle_);
            meddle_ = nullptr;
            meddle();
        }
        return ScriptedConsole::fill_input(buf, capacity, mode);
    }

private:
    bool due() {
        const std::string& out = output();
        const std::size_t at = out.find(after_);
        return at != std::string::npos && out.find("respond Y", at) != std::string::npos;
    }
    std::function<void()> meddle_;
    std::string after_;
    bool at_output_ = false;
    std::string tail_;
};

struct Outcome {
    std::string output;
    int status = 0;
    std::map<std::string, std::string> files;
};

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

class BuildsAhead : public testing::TempDirTest {
protected:
    // The keys run from the start of the loop in a folder of their own, with threads workers,
    // over texts A.TXT to F.TXT.
    // How the texts and the console of a run are made.
    struct Setting {
        int sentences_per_text = 0;   // texts of many hits when not 0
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
                       setting_.sentences_per_text ? text_of_many_hits(n, setting_.sentences_per_text) : text_of(n));
        }
        testing::ScopedVariable workers("MIRDAN_THREADS", threads);
        if (before) before();
        RunState state;
        MeddlingConsole console(keys, meddle, after);
        console.set_marks_words(setting_.marks_words);
        if (setting_.meddle_at_output) console.meddle_at_output();
        Outcome out;
        try {
            out.status = run_command_loop(console, state);
        } catch (const ProgramExit& e) {
            out.status = e.status();
        } catch (const EndOfInput&) {
            out.status = -1000;
        }
        fault::clear();
        out.output = console.output();
        for (const auto& entry : fs::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            // A temporary left has the writing process's number in its name: its presence counts.
            out.files[name.ends_with(".partial") ? "partial" : name] = read_file(name);
        }
        fs::current_path(home);
        return out;
    }

    void expect_same(const std::string& keys, const std::function<void()>& before = {},
                     const std::function<void()>& meddle = {}, const std::string& after = "file is") {
        const Outcome one = run("1", keys, before, meddle, after);
        const Outcome many = run("4", keys, before, meddle, after);
        EXPECT_BYTES(one.output, many.output);
        EXPECT_EQ(one.status, many.status);
        ASSERT_EQ(one.files.size(), many.files.size());
        for (const auto& [name, bytes] : one.files) {
            ASSERT_TRUE(many.files.count(name)) << name;
            EXPECT_BYTES(bytes, many.files.at(name)) << name;
        }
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
    for (const auto& meddle : {std::function<void()>(grow), std::function<void()>(cut)}) {
        expect_same("awcat\nwowl\n" + kListed + "g" + "gq", {}, meddle, "file is B.TXT word is OWL");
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
