// The replay alone, through a sink that records what it is handed, held to the design's scan:
// one scan call per value from the start of the index, each value through the known check, the
// sentence of a new one read from the text's stream. What the sink gets, the signature map, the
// ring and the known sentences must come out the same, also where a pass is aborted.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/file.hpp"
#include "index/index_walk.hpp"
#include "search/hit_sink.hpp"
#include "search/listed_file.hpp"
#include "search/replay.hpp"
#include "search/search_state.hpp"
#include "support/design_scan.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::search {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using testing::ScriptedConsole;
using testing::bytes;
using testing::write_file;

std::string pair_text(index::Signature pair) {
    return std::to_string(pair.first) + ":" + std::to_string(pair.byte);
}

// Every value as one line: what a sink is told of it.
class RecordingSink final : public HitSink {
public:
    explicit RecordingSink(std::size_t abort_at) : abort_at_(abort_at) {}
    Decision take(const Hit& hit) override {
        events.push_back(std::string(hit.lead) + "hit " + std::string(hit.listed_name) + " " +
                         std::string(hit.record_name) + " " + std::to_string(hit.position) + " " +
                         pair_text(hit.pair) + " [" + std::string(hit.sentence) + "] " +
                         (hit.ends_at_period ? "own" : "added") + (hit.text ? "" : " no text"));
        return ++takes_ == abort_at_ ? Decision::abort : takes_ % 2 ? Decision::include : Decision::skip;
    }
    void known(std::string_view lead, std::int16_t slot) override {
        events.push_back(std::string(lead) + "known " + std::to_string(slot));
    }
    void pass_end(std::string_view lead) override { events.push_back(std::string(lead) + "end"); }
    Decision take_made(std::string_view lead, const MadeHit& hit) override {
        events.push_back(std::string(lead) + "made " + std::string(hit.record));
        return Decision::include;
    }
    void check_before_write() override {}
    void take_run(const MadeRun& run) override {
        std::string_view records = run.records;
        for (const std::uint16_t size : run.record_sizes) {
            events.push_back("made in a run " + std::string(records.substr(0, size)));
            records.remove_prefix(size);
        }
    }

    std::vector<std::string> events;

private:
    std::size_t abort_at_;   // the take that aborts (1 the first), 0 for none
    std::size_t takes_ = 0;
};

class CountedCalls final : public ScanCalls {
public:
    std::string_view scan_call() override { return "|"; }
};

struct Outcome {
    std::vector<std::string> events;
    index::SignatureMap map{};
    index::ScanState scan;
    std::int16_t known_count = 0;
};

// A chain's state before the passes: some positions already known, the ring part way round.
SearchState state_before(std::mt19937& rng) {
    SearchState state;
    for (int i = 0; i < static_cast<int>(rng() % 4); ++i) state.known.check(static_cast<std::int32_t>(rng() % 200));
    state.scan.ring_position = static_cast<std::uint8_t>(rng() % 40);
    for (std::int32_t& v : state.scan.ring) v = static_cast<std::int32_t>(rng() % 50) - 5;
    return state;
}

// The passes as the design runs them: each from the start of the index, one scan call a value.
Outcome design_passes(SearchState state, const std::vector<index::Signature>& passes, std::size_t abort_at) {
    Outcome out;
    RecordingSink sink(abort_at);
    File text, index;
    EXPECT_TRUE(text.open("T.TXT", FileMode::read, FileKind::text));
    EXPECT_TRUE(index.open("T.HSH", FileMode::read, FileKind::binary));
    bool aborted = false;
    for (std::size_t p = 0; p < passes.size() && !aborted; ++p) {
        index.seek(0);
        for (std::int32_t position = 0; position >= 0 && !aborted;) {
            position = index::scan_index(state.scan, state.signature_map, index, passes[p].first, passes[p].byte);
            if (const std::int16_t slot = state.known.check(position); slot > 0) {
                sink.known("|", slot);
            } else if (position < 0) {
                sink.pass_end("|");
            } else {
                read_sentence(text, position, state.sentence);
                Hit hit{"T.TXT", "REC", &text, position, passes[p], state.sentence.view(),
                        state.sentence.ends_at_period, "|"};
                aborted = sink.take(hit) == Decision::abort;
            }
        }
    }
    out.events = sink.events;
    out.map = state.signature_map;
    out.scan = state.scan;
    out.known_count = state.known.count();
    return out;
}

// The same passes through the replay: one walk for their different pairs (as a word search
// makes it, at most IndexWalk::kSlots), each pass the slot of its pair.
Outcome replayed_passes(SearchState state, const std::vector<index::Signature>& passes, std::size_t abort_at) {
    Outcome out;
    RecordingSink sink(abort_at);
    {
        ScriptedConsole console;
        File result, note;
        EXPECT_TRUE(result.open("result", FileMode::append, FileKind::text));
        EXPECT_TRUE(note.open("note", FileMode::append, FileKind::text));
        ListedFile file(console, state, "T.TXT", base::ExitStatus::listed_file_unopened, result, note);
        index::IndexWalk walk;
        std::vector<index::Signature> pairs;
        std::vector<std::size_t> slots;
        for (const index::Signature& pair : passes) {
            std::size_t slot = 0;
            while (slot < pairs.size() && pair_text(pairs[slot]) != pair_text(pair)) ++slot;
            if (slot == pairs.size()) pairs.push_back(pair);
            slots.push_back(slot);
        }
        Replay replay(state, walk, file, sink);
        replay.walk(pairs);
        CountedCalls calls;
        for (std::size_t slot : slots) {
            if (replay.pass(slot, "REC", calls)) break;
        }
    }
    out.events = sink.events;
    out.map = state.signature_map;
    out.scan = state.scan;
    out.known_count = state.known.count();
    return out;
}

void expect_same(const Outcome& design, const Outcome& replayed) {
    ASSERT_EQ(design.events.size(), replayed.events.size());
    for (std::size_t i = 0; i < design.events.size(); ++i) {
        EXPECT_EQ(design.events[i], replayed.events[i]) << "value " << i;
    }
    EXPECT_EQ(design.map, replayed.map);
    EXPECT_EQ(design.scan.ring, replayed.scan.ring);
    EXPECT_EQ(design.scan.ring_position, replayed.scan.ring_position);
    EXPECT_EQ(design.known_count, replayed.known_count);
}

std::string random_text(std::mt19937& rng, std::size_t words) {
    static const char* kWords[] = {"cat", "dog", "the", "sat", "cbs", "fish", "a", "ran", "x", "Cat"};
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        text += kWords[rng() % 10];
        const unsigned gap = rng() % 8;
        text += gap == 0 ? ". " : gap == 1 ? ".\r\n" : gap == 2 ? "\n" : " ";
    }
    return text;
}

std::vector<index::Signature> random_passes(std::mt19937& rng) {
    static const char* kSought[] = {"cat", "dog", "sat", "fish", "ran", "none"};
    std::vector<index::Signature> passes;
    for (unsigned i = 0, n = 1 + rng() % 6; i < n; ++i) {
        passes.push_back(index::search_word_signature(kSought[rng() % 6]));
    }
    return passes;
}

class ReplayAlone : public testing::TempDirTest {};

TEST_F(ReplayAlone, HandsTheSinkWhatTheDesignsScanFinds) {
    std::mt19937 rng(26);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove("T.HSH");
        write_file("T.TXT", random_text(rng, rng() % 3 == 0 ? 1 + rng() % 6 : 10 + rng() % 150));
        const std::vector<index::Signature> passes = random_passes(rng);
        const SearchState before = state_before(rng);
        // The replay builds the index; the design's passes read the one it built.
        for (std::size_t abort_at : {std::size_t{0}, std::size_t{1}, std::size_t{1 + rng() % 12}}) {
            SCOPED_TRACE("abort at " + std::to_string(abort_at));
            const Outcome replayed = replayed_passes(before, passes, abort_at);
            expect_same(design_passes(before, passes, abort_at), replayed);
            if (HasFailure()) return;
        }
    }
}

TEST_F(ReplayAlone, DamagedIndexes) {
    // CAT's pair is 43 83.
    const std::string cases[] = {
        bytes("4383 5383 00 0c000000 4383 44a3 00 ffffffff"),   // pairs before the first marker
        bytes("00 00000000 4383 00 0c000000 4383 00 17"),       // cut inside a marker
        bytes("00 00000000 4383 00 feffffff 4383 00 0c000000 4383"),   // a negative marker
        bytes("00 00000000 4383 4383 00 17000000 4383 4383"),   // no end marker
        bytes("00 00000000 4383 00 00100000 4383 00 ffffffff"),  // an offset past the text
        bytes("4383 4383 44a3 4383"),                            // only pairs
        "",
    };
    std::mt19937 rng(5);
    const std::vector<index::Signature> passes = {index::search_word_signature("cat"),
                                                  index::search_word_signature("dog"),
                                                  index::search_word_signature("cat")};
    for (const std::string& index : cases) {
        SCOPED_TRACE(testing::hex_dump(index));
        write_file("T.TXT", "The cat sat. A cat sang. Cats.\rcat. Dog cat\x1a cat.");
        write_file("T.HSH", index);
        // Stamped as a build of T.TXT is, so that the damaged index is the one searched.
        std::filesystem::last_write_time("T.HSH", std::filesystem::last_write_time("T.TXT"));
        for (int round = 0; round < 6; ++round) {
            const SearchState before = state_before(rng);
            const std::size_t abort_at = static_cast<std::size_t>(round % 3);
            const Outcome replayed = replayed_passes(before, passes, abort_at);
            expect_same(design_passes(before, passes, abort_at), replayed);
        }
    }
}

}  // namespace
}  // namespace mirdan::search
