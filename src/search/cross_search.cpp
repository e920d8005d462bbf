// The C command: every signature pair of a cross index (a cross file's sentence index, or the
// results index while the results are used) looked up in every listed file; appends to "LOOK.AT".
#include "search/cross_search.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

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
#include "system/workers.hpp"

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

// The groups of a cross index, in the order a listed file's search begins them (the same for
// every file): the first is walked ahead for the files after the one searched, each later one
// for the file searched while the group before it is replayed.
std::vector<Group> groups_of(std::span<const unsigned char> cross) {
    std::vector<Group> groups;
    CrossSignatures signatures(cross);
    index::Signature pair;
    while (signatures.next(pair)) {
        if (groups.empty() || groups.back().slot_of(pair) == groups.back().size) {
            groups.push_back(group_from(pair, signatures));
        }
    }
    return groups;
}

// What walks a file's later groups ahead: in an automatic search with workers, the walks of the
// groups after the one replayed (and their hits, where hits are made ahead) are made on
// workers, kAhead groups ahead, their rings taken from a pool of the search's.
struct LaterGroups {
    // A group's walk and first chunks take about as long as the replay of a group of few hits:
    // with one group walked ahead, the replay waited at most of its groups.
    static constexpr std::size_t kAhead = 4;

    const std::vector<Group>& groups;
    bool ahead;
    bool make_hits;
    bool marks_words;
    HitsAhead::Rings& rings;
    FolderListings& folders;
    std::string_view lead;   // what the search writes before each hit

    // The walk of group g of listed file f, its hits read through the image that same_text's
    // hits read where the text is the same.
    std::unique_ptr<WalksAhead> walk(const SearchState& state, const SearchStreams& streams,
                                     system::Workers& workers, int f, std::size_t g,
                                     const HitsAhead* same_text) const {
        if (!ahead || g >= groups.size()) return nullptr;
        auto walks = std::make_unique<WalksAhead>(state, streams.result, streams.note, groups[g].view(), workers,
                                                  make_hits, marks_words, WalksAhead::RecordName::listed);
        walks->share_rings(rings);
        walks->share_folders(folders);
        walks->make_hits_after(lead);
        walks->walk_one(f, same_text);
        return walks;
    }
};

// A cross signature's scan call: its pair of line feeds.
constexpr std::string_view kCrossScanLead = "\n\n";
class CrossScanCalls final : public ScanCalls {
public:
    std::string_view scan_call() override { return kCrossScanLead; }
};

// Every cross signature in one listed file, in cross-index order, each one pass. A walk finds up
// to IndexWalk::kSlots different signatures at once: a signature the last walk did not look for
// starts the next, which looks for it and for the different signatures that follow it. A walk
// is the one made ahead when there is one of the index the turn opened (with the hits of its
// passes, when they were made ahead too): the first group's of the files before, a later
// group's while the group before it is replayed; the others are made here. Returns true after
// an abort.
bool search_listed_file(Console& console, SearchState& state, int f, std::span<const unsigned char> cross,
                        const LaterGroups& later, const SearchStreams& streams, HitSink& sink,
                        index::IndexWalk& walk, Ahead ahead) {
    std::string_view listed = state.files[static_cast<std::size_t>(f)].view();
    // A manual search shows its first hit as soon as a search on one thread does: the work
    // ahead starts at the first prompt that waits for its key (see cross_search).
    if (state.review_mode == ReviewMode::automatic || f > 0) {
        ahead.reach(f);
    }
    ListedFile file(console, state, listed, ExitStatus::cross_listed_file_unopened, streams.result,
                    streams.note, &ahead.builds, f);
    // The walks of the groups after the one replayed, by their number in the file.
    std::vector<std::unique_ptr<WalksAhead>> later_walks(later.groups.size());
    std::unique_ptr<WalksAhead::Walked> walked;   // read by the replay to its end
    std::optional<Replay> replay;
    CrossScanCalls calls;
    Group group;
    std::size_t begun = 0;   // the groups begun in this file
    CrossSignatures signatures(cross);
    index::Signature pair;
    while (signatures.next(pair)) {
        console.write("*");
        std::size_t slot = group.slot_of(pair);
        if (slot == group.size) {
            // The groups begin here as groups_of() found them in the same signatures.
            const std::size_t n = begun++;
            group = later.groups[n];
            const bool first = !replay;
            std::unique_ptr<WalksAhead::Walked> taken;
            if (first) {
                taken = ahead.walks.take(f, file.index());
            } else if (later_walks[n]) {
                taken = later_walks[n]->take(f, file.index());
            }
            later_walks[n].reset();
            const bool made_ahead = static_cast<bool>(taken);
            if (made_ahead) {
                // The replay of the group before collects from its walk before that goes.
                replay.reset();
                walked = std::move(taken);
                replay.emplace(state, walked->walk, file, sink);
            } else if (first) {
                replay.emplace(state, walk, file, sink);
            }
            // The groups after it: their hits read the text through the image this one's do.
            const HitsAhead* same_text = walked ? walked->hits.get() : nullptr;
            for (std::size_t g = n + 1; g <= n + LaterGroups::kAhead && g < later_walks.size(); ++g) {
                if (!later_walks[g]) {
                    later_walks[g] = later.walk(state, streams, ahead.builds.workers(), f, g, same_text);
                }
            }
            if (made_ahead) {
                // A walk made ahead: the index's pages are read again only where the replay
                // collects a sentence or stops, or for a later walk.
                replay->walked(group.view());
                if (walked->hits && walked->hits->matches(file.text()) &&
                    state.review_mode == ReviewMode::automatic && !console.text_screen()) {
                    replay->made_ahead(*walked->hits);
                }
                walked->image.release_pages();
                file.release_index_pages();
            } else {
                // A walk made here goes over the tables the replay has: the hits made from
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
        // Every listed file is opened, whatever words are listed.
        BuildsAhead builds(state, streams.result, streams.note, true);
        // The hits of an automatic search on a console without a text screen are made ahead too.
        const bool make_hits = state.review_mode == ReviewMode::automatic && !console.text_screen();
        const std::vector<Group> groups = groups_of(cross_image.bytes());
        const Group first = groups.empty() ? Group{} : groups.front();
        // A manual search's later groups wait for the reader at every hit: walked at their turn.
        HitsAhead::Rings later_rings;   // before the walks that take from it
        const LaterGroups later{groups, state.review_mode == ReviewMode::automatic, make_hits,
                                console.marks_words(), later_rings, builds.folders(), kCrossScanLead};
        WalksAhead walks(state, streams.result, streams.note, first.view(), builds.workers(), make_hits,
                         console.marks_words(), WalksAhead::RecordName::listed);
        walks.walk_builds_of(builds);
        walks.make_hits_after(kCrossScanLead);
        Ahead ahead{builds, walks};
        int at = 0;
        if (state.review_mode == ReviewMode::manual) ahead.reach_at_first_wait(printer, at);
        for (int f = 0; f < state.file_count; ++f) {
            at = f;
            const bool aborted = search_listed_file(console, state, f, cross_image.bytes(), later, streams, printer,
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
