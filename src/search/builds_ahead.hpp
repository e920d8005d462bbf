// The indexes a search is going to build, built ahead on workers while it searches the files
// before them. Each is written into its own temporary and committed only at its file's turn,
// on the main thread, so that a search ended early (an abort, Ctrl-C, a fatal error) leaves
// the indexes a search without workers leaves: those of the files it reached. A file whose
// text changed since it was read ahead, whose index name another file ahead shares, or that is
// one of the search's own streams is left to its turn, which goes as it always has.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "files/file.hpp"
#include "index/index_writer.hpp"
#include "index/sentence_index.hpp"
#include "search/folder_listings.hpp"
#include "search/search_state.hpp"
#include "system/workers.hpp"

namespace mirdan::search {

class BuildsAhead {
public:
    // For a search of state's listed files that writes result and note, and opens them when
    // opens_files (a word search of no word opens none). No worker, no build ahead
    // (MIRDAN_THREADS=1).
    BuildsAhead(const SearchState& state, const files::File& result, const files::File& note, bool opens_files);
    // Stops the builds still running; their temporaries go with them.
    ~BuildsAhead();
    BuildsAhead(const BuildsAhead&) = delete;
    BuildsAhead& operator=(const BuildsAhead&) = delete;

    // The listed file f is reached: the builds of the files from f on, a few ahead, start.
    void reach(int f);
    // The index built ahead for listed file f, whose text the turn has opened as text, committed
    // now: the build, as a build at the turn hands it over, with the sentence index that made
    // it. None when there is none, or its text is no longer the one read ahead. A failure of
    // the build is raised here.
    struct Built {
        index::SentenceIndex& sentence_index;
        index::IndexBuild build;
    };
    std::optional<Built> take(int f, const files::File& text);
    // The workers, for the other work a search does ahead (walks of the indexes ahead).
    system::Workers& workers() { return workers_; }
    // The folders as the work ahead sees them, each read once.
    FolderListings& folders() { return folders_; }

    // What goes on, on the worker, once the build of a file ahead is done: the index it wrote,
    // open for reading (on the temporary, before its commit), and the modification time its
    // commit gives it; null when the build left none. It runs on that worker before the
    // worker takes its next task.
    using AfterBuild = std::function<void(files::File* index, files::FileTime stamped)>;
    // Has after run so for listed file f's build ahead: false, and after not kept, when f is
    // not built ahead or its build is done already.
    bool after_build(int f, AfterBuild after);
    // Drops what after_build() kept for f, unless it has run or is running: true when dropped.
    bool forget_after_build(int f);
    // The index built ahead for listed file f, done and not yet taken by its turn, as after
    // would have had it: false when there is none.
    bool built_index(int f, files::File& index, files::FileTime& stamped);

private:
    struct Ahead {
        explicit Ahead(std::string_view name) : sentence_index(name) {}
        index::SentenceIndex sentence_index;
        files::File text;
        index::IndexBuild build;
        std::exception_ptr failure;   // carried from the worker, raised at the file's turn
        std::atomic<bool> done{false};
        std::mutex lock;              // over after, and done being set
        AfterBuild after;
        files::File written;          // the index written, for a walk ahead, once done
    };
    void start(int f);

    const SearchState& state_;
    const files::File& result_;
    const files::File& note_;
    FolderListings folders_;
    std::vector<std::unique_ptr<Ahead>> builds_;   // by listed file, none where not built ahead
    std::vector<bool> looked_at_;
    std::unique_ptr<Ahead> taken_;                 // the one whose index the turn goes on with
    system::Workers workers_;                      // last: it stops before the builds go
};

}  // namespace mirdan::search
