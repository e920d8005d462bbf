// The one way to a text's sentence index, for every caller (the searches, the associations
// loader, H): the stored index when it was built from this text as it is now, else a build.
// Each caller keeps its own messages, pauses and exits; this only finds, builds and says what
// the build did. The folder is read once for all of it, when a name is first looked up, and
// seen as it was then.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/atomic_file.hpp"
#include "files/directory.hpp"
#include "files/file.hpp"
#include "index/index_name.hpp"
#include "index/index_writer.hpp"

namespace mirdan::index {

// Whether other files of the folder that share the index name count. The result text's
// index is removed and built afresh for every search, and LOOK.LAS shares its name by design.
enum class Sharing { checked, ignored };
// Whether an index that cannot be written to the folder is built in memory instead (for a
// search, which needs it now) or not at all (for H, whose work is the stored index).
enum class Keeping { in_memory_if_need_be, on_disk_only };

class SentenceIndex {
public:
    // The index of the text named text_name (as typed), under its index name.
    explicit SentenceIndex(std::string_view text_name, Sharing sharing = Sharing::checked);

    const IndexName& name() const { return name_; }

    // The stored index, open for binary reading at its start, when it may be read for text:
    // stamped with the text's modification time, and its name held by no other file of the
    // folder (BEES.TXT and BEES.OLD both have BEES.HSH: which one it was built from cannot be
    // told for sure), and not cut short at 16 MiB by an earlier version. A closed file otherwise.
    files::File stored(const files::File& text);
    // The same, with the folder as listing saw it (read once for many texts ahead of their
    // turns, each of which looks again).
    files::File stored(const files::File& text, const files::FolderListing& listing);
    // What the user is told when the stored index of text is used: that the text goes on past
    // 2 GiB, as its build said; empty otherwise.
    std::string stored_notes(const files::File& text, const files::File& index);
    // The stored index as it stands, for a caller whose text cannot be opened to compare.
    files::File stored_as_it_stands() const;

    // Creates the temporary the build writes into; false when it cannot be created. Where no
    // index can be kept in the folder (read-only, no rights, no room), one in memory is made
    // instead, for this run only.
    bool create();
    // Builds the index of text into the temporary made by create() and commits it; the build
    // holds the index written, reopened, or says why there is none. When the disk fills up
    // under the build, it is built again in memory.
    IndexBuild build(files::File& text, Keeping keeping = Keeping::in_memory_if_need_be);
    // The same in two halves, for a build made ahead on one of workers: the index written
    // into the temporary, stamped and synced there, and its commit (the rename alone), on the
    // thread that decides.
    IndexBuild write(files::File& text, const system::Workers& on);
    void commit(const files::File& text, IndexBuild& build);
    // The index write() wrote, before its commit, opened for reading on its own (its bytes
    // pushed to the file first); closed when it cannot be. The commit renames that very file.
    files::File written();
    // True when the index is (or is to be) built in memory, none being kept in the folder.
    bool kept_in_memory() const { return kept_in_memory_ != 0; }
    // What the user is told of a build: the notes of build_notes; when other files of the
    // folder share the index name, one line that names them all; and for an index built in
    // memory, "index of TEXT kept in memory: REASON\n".
    std::string notes(const IndexBuild& build);

private:
    // Whether index, stored for text, was cut at 16 MiB by an earlier version: it is built again.
    static bool cut_by_earlier_version(const files::File& index, const files::File& text);
    // The names (as the folder spells them) of the other files whose index name is this one.
    std::vector<std::string> sharers();
    std::vector<std::string> sharers_in(const files::FolderListing& listing) const;
    // The text's folder, read at the first call.
    const files::FolderListing& folder();

    std::string text_name_;
    IndexName name_;
    Sharing sharing_;
    std::optional<files::FolderListing> folder_;
    files::AtomicFile temporary_;
    int kept_in_memory_ = 0;   // why no index can be kept in the folder (an errno value), else 0
};

}  // namespace mirdan::index
