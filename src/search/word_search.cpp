// The G command: every listed word in every listed file through their sentence indexes, the
// result text built in the temporary result file and rotated into place at the end. Its values
// are the listed words' signatures, one pass each, all found by one walk of each file's index.
#include "search/word_search.hpp"

#include <array>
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

namespace mirdan::search {

using base::ExitStatus;
using base::FileName;
using base::format_to;
using files::File;
using files::FileImage;
using terminal::Console;

namespace {

// A word's scan call: one pair of line feeds for the signature, one for the scan. The word list
// keeps the word as it was searched: in capitals from its first scan on.
class WordScanCalls final : public ScanCalls {
public:
    explicit WordScanCalls(WordEntry& word) : word_(word) {}
    std::string_view scan_call() override {
        if (!upper_cased_) index::upper_case_letters(word_.c_str());
        upper_cased_ = true;
        return "\n\n\n\n";
    }

private:
    WordEntry& word_;
    bool upper_cased_ = false;
};

// One listed file: a pass for every word. The different pairs of the words make one walk, and
// each word's pass replays the slot of its pair. Returns true after an abort.
bool search_listed_file(Console& console, SearchState& state, int f, const SearchStreams& streams,
                        HitSink& sink, index::IndexWalk& walk, BuildsAhead& ahead) {
    const FileName& entry = state.files[static_cast<std::size_t>(f)];
    std::string_view listed = entry.view();
    // While the results are searched, "LOOK.AT" is named by what it becomes at the end.
    std::string_view record_name = state.use_results ? state.names.previous_result.view() : listed;
    std::optional<ListedFile> file;
    std::optional<Replay> replay;
    std::array<std::size_t, SearchState::kListCapacity> slot_of_word{};
    std::array<char, 128> line;
    for (int w = 0; w < state.word_count; ++w) {
        WordEntry& word = state.words[static_cast<std::size_t>(w)];
        console.write(format_to(line.data(), line.size(), "file is %s word is %s\n", entry.c_str(),
                                word.c_str()));
        if (w == 0) {
            // The first pass opens the text and its index (building a missing one); the later
            // passes would open the same files again.
            ahead.reach(f);
            file.emplace(console, state, listed, ExitStatus::listed_file_unopened, streams.result,
                         streams.note, &ahead, f);
            std::array<index::Signature, SearchState::kListCapacity> pairs;
            std::size_t pair_count = 0;
            for (int v = 0; v < state.word_count; ++v) {
                index::Signature pair =
                    index::search_word_signature(state.words[static_cast<std::size_t>(v)].view());
                std::size_t slot = 0;
                while (slot < pair_count && !(pairs[slot].first == pair.first && pairs[slot].byte == pair.byte)) {
                    ++slot;
                }
                if (slot == pair_count) pairs[pair_count++] = pair;
                slot_of_word[static_cast<std::size_t>(v)] = slot;
            }
            replay.emplace(state, walk, *file, sink);
            replay->walk(std::span(pairs.data(), pair_count));
            // The replay reads the walk's tables; the index's pages are read again only when
            // the search stops inside this file. The text's image is taken after, so that the
            // two are never held at once.
            file->release_index_pages();
        }
        WordScanCalls calls(word);
        if (replay->pass(slot_of_word[static_cast<std::size_t>(w)], record_name, calls)) return true;
    }
    return false;
}

}  // namespace

void word_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    SearchStreams streams = begin_word_search(console, state);
    HitPrinter printer(console, state, streams.note, streams.result);
    index::IndexWalk walk;
    BuildsAhead ahead(state, streams.result, streams.note);
    for (int f = 0; f < state.file_count; ++f) {
        if (search_listed_file(console, state, f, streams, printer, walk, ahead)) break;
    }
    end_word_search(console, state, streams, associations);
}

}  // namespace mirdan::search
