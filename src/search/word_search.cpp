// The G command: every listed word in every listed file through their sentence indexes, the
// result text built in the temporary result file and rotated into place at the end. Its values
// are the listed words' signatures, one pass each, all found by one walk of each file's index.
#include "search/word_search.hpp"

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "base/format.hpp"
#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/character_class.hpp"
#include "index/index_walk.hpp"
#include "index/signature.hpp"
#include "search/builds_ahead.hpp"
#include "search/hit_review.hpp"
#include "search/hit_sink.hpp"
#include "search/listed_file.hpp"
#include "search/replay.hpp"
#include "search/search_io.hpp"
#include "search/start_and_end.hpp"
#include "search/walks_ahead.hpp"
#include "terminal/print.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::search {

using base::ExitStatus;
using base::FileName;
using base::format_to;
using files::File;
using files::FileImage;
using terminal::Console;
using terminal::print;

namespace {

// A word's scan call: one pair of line feeds for the signature, one for the scan. The word list
// keeps the word as it was searched: in capitals from its first scan on.
constexpr std::string_view kWordScanLead = "\n\n\n\n";
class WordScanCalls final : public ScanCalls {
public:
    explicit WordScanCalls(WordEntry& word) : word_(word) {}
    std::string_view scan_call() override {
        if (!upper_cased_) index::upper_case_letters(word_.c_str());
        upper_cased_ = true;
        return kWordScanLead;
    }

private:
    WordEntry& word_;
    bool upper_cased_ = false;
};

// The different pairs of the listed words, in the order of their first words, and the slot of
// each word's pair among them. The pair of a word does not depend on its case.
struct WordPairs {
    std::array<index::Signature, SearchState::kListCapacity> pairs;
    std::size_t count = 0;
    std::array<std::size_t, SearchState::kListCapacity> slot_of_word{};
    std::span<const index::Signature> view() const { return std::span(pairs.data(), count); }
};

WordPairs word_pairs(const SearchState& state) {
    WordPairs out;
    for (int v = 0; v < state.word_count; ++v) {
        index::Signature pair = index::search_word_signature(state.words[static_cast<std::size_t>(v)].view());
        std::size_t slot = 0;
        while (slot < out.count && !(out.pairs[slot].first == pair.first && out.pairs[slot].byte == pair.byte)) {
            ++slot;
        }
        if (slot == out.count) out.pairs[out.count++] = pair;
        out.slot_of_word[static_cast<std::size_t>(v)] = slot;
    }
    return out;
}

// One listed file: a pass for every word. The different pairs of the words make one walk, and
// each word's pass replays the slot of its pair. Returns true after an abort.
bool search_listed_file(Console& console, SearchState& state, int f, const SearchStreams& streams,
                        HitSink& sink, index::IndexWalk& walk, Ahead ahead) {
    const FileName& entry = state.files[static_cast<std::size_t>(f)];
    std::string_view listed = entry.view();
    // While the results are searched, "LOOK.AT" is named by what it becomes at the end.
    std::string_view record_name = state.use_results ? state.names.previous_result.view() : listed;
    std::optional<ListedFile> file;
    std::unique_ptr<WalksAhead::Walked> walked;   // read by the replay to its end
    std::optional<Replay> replay;
    WordPairs pairs;
    std::array<char, 128> line;
    for (int w = 0; w < state.word_count; ++w) {
        WordEntry& word = state.words[static_cast<std::size_t>(w)];
        if (console.text_screen()) {
            print(console, "file is %s word is %s\n", terminal::shown_on(console, listed).c_str(),
                  terminal::shown_on(console, word.view()).c_str());
        } else if (listed.size() + word.view().size() + 24 > line.size()) {   // a long name
            print(console, "file is %s word is %s\n", entry.c_str(), word.c_str());
        } else {
            console.write(format_to(line.data(), line.size(), "file is %s word is %s\n", entry.c_str(),
                                    word.c_str()));
        }
        if (w == 0) {
            // The first pass opens the text and its index (building a missing one); the later
            // passes would open the same files again.
            // A manual search shows its first hit as soon as a search on one thread does: the
            // work ahead starts at the first prompt that waits for its key (see word_search).
            if (state.review_mode == ReviewMode::automatic || f > 0) {
                ahead.reach(f);
            }
            file.emplace(console, state, listed, ExitStatus::listed_file_unopened, streams.result,
                         streams.note, &ahead.builds, f);
            pairs = word_pairs(state);
            walked = ahead.walks.take(f, file->index());
            if (walked) {
                replay.emplace(state, walked->walk, *file, sink);
                replay->walked(pairs.view());
                if (walked->hits && walked->hits->matches(file->text()) &&
                    state.review_mode == ReviewMode::automatic && !console.text_screen()) {
                    replay->made_ahead(*walked->hits);
                }
                walked->image.release_pages();
            } else {
                replay.emplace(state, walk, *file, sink);
                replay->walk(pairs.view());
            }
            // The replay reads the walk's tables; the index's pages are read again only when
            // the search stops inside this file. The text's image is taken after, so that the
            // two are never held at once.
            file->release_index_pages();
        }
        WordScanCalls calls(word);
        if (replay->pass(pairs.slot_of_word[static_cast<std::size_t>(w)], record_name, calls)) return true;
    }
    return false;
}

}  // namespace

void word_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    SearchStreams streams = begin_word_search(console, state);
    HitPrinter printer(console, state, streams.note, streams.result);
    index::IndexWalk walk;
    // A search of no word opens no listed file.
    BuildsAhead builds(state, streams.result, streams.note, state.word_count > 0);
    const WordPairs pairs = word_pairs(state);
    // The hits of an automatic search on a console without a text screen are made ahead too.
    const bool make_hits = state.review_mode == ReviewMode::automatic && !console.text_screen();
    WalksAhead walks(state, streams.result, streams.note, pairs.view(), builds.workers(), make_hits,
                     console.marks_words());
    walks.walk_builds_of(builds);
    walks.make_hits_after(kWordScanLead);
    Ahead ahead{builds, walks};
    int at = 0;
    if (state.review_mode == ReviewMode::manual) ahead.reach_at_first_wait(printer, at);
    for (int f = 0; f < state.file_count; ++f) {
        at = f;
        const bool aborted = search_listed_file(console, state, f, streams, printer, walk, ahead);
        // The tables of a file searched are not kept beside those of the walks ahead.
        walk.release();
        if (aborted) break;
    }
    end_word_search(console, state, streams, associations);
}

}  // namespace mirdan::search
