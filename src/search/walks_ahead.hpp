// The walks of the stored indexes of the files a search reaches next, made ahead on the
// workers while it reviews the hits of the files before: a word search's one walk of each file,
// a cross search's first. A walk reads an index image and
// touches no search state; the replay at the file's turn takes it when the index the turn
// opened is the one walked (the same file, size and time), and walks the index itself as it
// always has otherwise, or for an index that is to be built, one of the search's own streams or
// the result text.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/index_walk.hpp"
#include "index/signature.hpp"
#include "search/builds_ahead.hpp"
#include "search/folder_listings.hpp"
#include "search/hit_review.hpp"
#include "search/hits_ahead.hpp"
#include "search/search_state.hpp"
#include "system/workers.hpp"

namespace mirdan::search {

class WalksAhead {
public:
    // The name the reference records of the hits made ahead give a listed file: the word
    // search's (while the results are searched, what "LOOK.AT" becomes at the end), or the
    // listed name always (the cross search).
    enum class RecordName { word_search, listed };

    // For a search of state's listed files for pairs (which the words give whatever their
    // case, or a cross search's first walk), on workers; result and note are its streams.
    // When make_hits, the hits of each file walked ahead are made ahead too, for a console that
    // marks the words when marks_words (see hits_ahead.hpp), with records named by records.
    WalksAhead(const SearchState& state, const files::File& result, const files::File& note,
               std::span<const index::Signature> pairs, system::Workers& workers, bool make_hits = false,
               bool marks_words = false, RecordName records = RecordName::word_search);
    // Waits for the walks still running: they read what goes with them.
    ~WalksAhead();
    WalksAhead(const WalksAhead&) = delete;
    WalksAhead& operator=(const WalksAhead&) = delete;

    // The indexes that builds builds ahead are walked ahead too, each once it is built (on the
    // worker that built it), for the turns that take them as built; the folders are seen as
    // the builds see them.
    void walk_builds_of(BuildsAhead& builds) {
        builds_ = &builds;
        folders_ = &builds.folders();
    }
    // The listed file f is reached: the walks of the files after it, a few ahead, start.
    void reach(int f);
    // The walk of listed file f alone starts (once): a cross search's later group, walked
    // while the groups before it are replayed. Its hits read the text through the image that
    // same_text's do, when the text is the one same_text's hits read (one image of a text,
    // not one for every group).
    void walk_one(int f, const HitsAhead* same_text) {
        if (workers_.size() > 0 && !pairs_.empty()) start(f, same_text);
    }
    // The rings of the hits made ahead come from rings (which outlives this) and go back to
    // it: the walks of one group after another take the same few.
    void share_rings(HitsAhead::Rings& rings) { shared_rings_ = &rings; }
    // The folders are looked at as folders saw them, each read once for all the walks ahead
    // (which the turns check against the folder as it is then).
    void share_folders(FolderListings& folders) { folders_ = &folders; }
    // The hits made ahead are made after lead, what the search writes before each of them (its
    // scan call's): a search that writes those very bytes writes a hit and its lead in one
    // piece, and hits after hits as one.
    void make_hits_after(std::string_view lead) { lead_ = lead; }
    // A walk made ahead, with the image it walked, which it reads again.
    struct Walked {
        files::File index;
        files::FileImage image;
        index::IndexWalk walk;
        std::exception_ptr failure;   // carried from the worker, raised at the file's turn
        std::atomic<bool> done{false};
        // The modification time of the index the turn is to open: the index's own, or that
        // which the commit of an index built ahead gives it.
        files::FileTime modified;
        // Its hits made ahead, read from the walk: it goes first.
        std::unique_ptr<HitsAhead> hits;
    };
    // The walk of listed file f's index, whose turn opened index, when it was made ahead of
    // that very index; null otherwise. A failure of the walk is raised here.
    std::unique_ptr<Walked> take(int f, const files::File& index);

private:
    void start(int f, const HitsAhead* same_text = nullptr);
    // On a worker: walks w's index image, then makes its hits with the other makers.
    void walk(Walked& w);

    const SearchState& state_;
    const files::File& result_;
    const files::File& note_;
    std::vector<index::Signature> pairs_;
    system::Workers& workers_;
    bool make_hits_;
    bool marks_words_;
    RecordName records_;
    std::string lead_;
    BuildsAhead* builds_ = nullptr;
    HitsAhead::Rings& rings() { return shared_rings_ ? *shared_rings_ : rings_; }

    HitsAhead::Rings rings_;   // before the walks: they give their rings back
    HitsAhead::Rings* shared_rings_ = nullptr;
    FolderListings own_folders_;
    FolderListings* folders_ = &own_folders_;
    // Whether a file whose hits were made ahead had few of them, and whether one had many.
    std::atomic<bool> few_hits_{false};
    std::atomic<bool> many_hits_{false};
    std::vector<std::unique_ptr<Walked>> walks_;   // by listed file, none where not walked ahead
    std::vector<bool> looked_at_;
};

// What a search does ahead of the listed file it is at: the builds and the walks of the files
// after it.
struct Ahead {
    BuildsAhead& builds;
    WalksAhead& walks;
    // Listed file f is reached: the builds first, whose indexes the walks go on with.
    void reach(int f) {
        builds.reach(f);
        walks.reach(f);
    }
    // For a manual search, which looks ahead once the reader has a hit to read: from the first
    // prompt that waits for its key on, the file it is at (at, as it goes) and those after it.
    void reach_at_first_wait(HitPrinter& printer, const int& at) {
        printer.at_first_wait([this, &at] { reach(at); });
    }
};

}  // namespace mirdan::search
