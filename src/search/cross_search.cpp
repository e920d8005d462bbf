// The C command: every signature pair of a cross index (a cross file's sentence index, or the
// results index while the results are used) looked up in every listed file; appends to "LOOK.AT".
#include "search/cross_search.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/index_format.hpp"
#include "index/index_walk.hpp"
#include "search/builds_ahead.hpp"
#include "search/hit_review.hpp"
#include "search/hit_sink.hpp"
#include "search/listed_file.hpp"
#include "search/replay.hpp"
#include "search/search_io.hpp"
#include "search/start_and_end.hpp"
#include "search/walks_ahead.hpp"

namespace mirdan::search {

using base::ExitStatus;
using files::File;
using files::FileImage;
using terminal::Console;

namespace {

// The cross signatures of a cross index image, as a reader from its start finds them: sentence
// markers are skipped; the end marker or the end of the image, inside a record too, ends them.
class CrossSignatures {
public:
    explicit CrossSignatures(std::span<const unsigned char> image) : records_(image) {}

    bool next(index::Signature& pair) {
        index::ImageRecord record;
        if (!records_.next_pair(record)) return false;
        pair = {record.first, record.byte};
        return true;
    }

private:
    index::ImageRecords records_;
};

bool same_pair(const index::Signature& a, const index::Signature& b) {
    return a.first == b.first && a.byte == b.byte;
}

// The pairs of one walk: the signature that starts it and the different signatures that follow
// it, up to IndexWalk::kSlots. The groups depend only on the cross index, so every listed file
// is walked for the same ones, in the same order.
struct Group {
    std::array<index::Signature, index::IndexWalk::kSlots> pairs;
    std::size_t size = 0;

    // The slot of pair, or size when the group does not hold it.
    std::size_t slot_of(const index::Signature& pair) const {
        std::size_t slot = 0;
        while (slot < size && !same_pair(pairs[slot], pair)) ++slot;
        return slot;
    }
    std::span<const index::Signature> view() const { return std::span(pairs.data(), size); }
    bool operator==(const Group& other) const {
        return size == other.size && std::equal(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(size),
                                                other.pairs.begin(), same_pair);
    }
};

Group group_from(const index::Signature& first, CrossSignatures after) {
    Group group;
    group.pairs[group.size++] = first;
    index::Signature later;
    while (group.size < group.pairs.size() && after.next(later)) {
        if (group.slot_of(later) == group.size) group.pairs[group.size++] = later;
    }
    return group;
}

// The cross index's first group, made ahead for the files after the one searched; empty for a
// cross index of no signature.
Group first_group(std::span<const unsigned char> cross) {
    CrossSignatures signatures(cross);
    index::Signature first;
    return signatures.next(first) ? group_from(first, signatures) : Group{};
}

// A cross signature's scan call: its pair of line feeds.
class CrossScanCalls final : public ScanCalls {
public:
    std::string_view scan_call() override { return "\n\n"; }
};

// Every cross signature in one listed file, in cross-index order, each one pass. A walk finds up
// to IndexWalk::kSlots different signatures at once: a signature the last walk did not look for
// starts the next, which looks for it and for the different signatures that follow it. The
// first walk is the one made ahead when there is one of the index the turn opened (with the
// hits of its passes, when they were made ahead too); the later ones are made here. Returns
// true after an abort.
bool search_listed_file(Console& console, SearchState& state, int f, std::span<const unsigned char> cross,
                        const Group& walked_ahead, const SearchStreams& streams, HitSink& sink,
                        index::IndexWalk& walk, Ahead ahead) {
    std::string_view listed = state.files[static_cast<std::size_t>(f)].view();
    // A manual search shows its first hit as soon as a search on one thread does: the work
    // ahead starts at the first prompt that waits for its key (see cross_search).
    if (state.review_mode == ReviewMode::automatic || f > 0) {
        ahead.reach(f);
    }
    ListedFile file(console, state, listed, ExitStatus::cross_listed_file_unopened, streams.result,
                    streams.note, &ahead.builds, f);
    std::unique_ptr<WalksAhead::Walked> walked;   // read by the replay to its end
    std::optional<Replay> replay;
    CrossScanCalls calls;
    Group group;
    CrossSignatures signatures(cross);
    index::Signature pair;
    while (signatures.next(pair)) {
        console.write("*");
        std::size_t slot = group.slot_of(pair);
        if (slot == group.size) {
            group = group_from(pair, signatures);
            const bool first = !replay;
            if (first) {
                // The walk made ahead looked for the first group as the cross index gave it then.
                if (group == walked_ahead) walked = ahead.walks.take(f, file.index());
                replay.emplace(state, walked ? walked->walk : walk, file, sink);
            }
            if (first && walked) {
                // The first walk, made ahead: the index's pages are read again only where the
                // replay collects a sentence or stops, or for a later walk.
                replay->walked(group.view());
                if (walked->hits && walked->hits->matches(file.text()) &&
                    state.review_mode == ReviewMode::automatic && !console.text_screen()) {
                    replay->made_ahead(*walked->hits);
                }
                walked->image.release_pages();
                file.release_index_pages();
            } else {
                // A later walk goes over the tables the first one left: the hits made from
                // them are made no more.
                if (walked) walked->hits.reset();
                replay->walk(group.view());
            }
            slot = 0;
        }
        if (replay->pass(slot, listed, calls)) return true;
    }
    return false;
}

}  // namespace

void cross_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    if (!state.use_results && !name_cross_file(console, state.names)) return;

    SearchStreams streams = begin_cross_search(console, state);
    File cross = open_cross_index(console, state);

    {
        FileImage cross_image = FileImage::of(cross, files::Reading::whole);
        HitPrinter printer(console, state, streams.note, streams.result);
        index::IndexWalk walk;
        BuildsAhead builds(state, streams.result, streams.note);
        // The hits of an automatic search on a console without a text screen are made ahead too.
        const bool make_hits = state.review_mode == ReviewMode::automatic && !console.text_screen();
        const Group first = first_group(cross_image.bytes());
        WalksAhead walks(state, streams.result, streams.note, first.view(), builds.workers(), make_hits,
                         console.marks_words(), WalksAhead::RecordName::listed);
        walks.walk_builds_of(builds);
        Ahead ahead{builds, walks};
        int at = 0;
        if (state.review_mode == ReviewMode::manual) ahead.reach_at_first_wait(printer, at);
        for (int f = 0; f < state.file_count; ++f) {
            at = f;
            const bool aborted = search_listed_file(console, state, f, cross_image.bytes(), first, streams, printer,
                                                    walk, ahead);
            // The tables of a file searched are not kept beside those of the walks ahead.
            walk.release();
            if (aborted) break;
        }
    }

    cross.close();
    end_cross_search(console, state, streams, associations);
}

}  // namespace mirdan::search
