// The C command: every signature pair of a cross index (a cross file's sentence index, or the
// results index while the results are used) looked up in every listed file; appends to "LOOK.AT".
#include "search/cross_search.hpp"

#include <array>
#include <cstdint>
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

// A cross signature's scan call: its pair of line feeds.
class CrossScanCalls final : public ScanCalls {
public:
    std::string_view scan_call() override { return "\n\n"; }
};

// Every cross signature in one listed file, in cross-index order, each one pass. A walk finds up
// to IndexWalk::kSlots different signatures at once: a signature the last walk did not look for
// starts the next, which looks for it and for the different signatures that follow it. Returns
// true after an abort.
bool search_listed_file(Console& console, SearchState& state, int f,
                        std::span<const unsigned char> cross, const SearchStreams& streams,
                        HitSink& sink, index::IndexWalk& walk, BuildsAhead& ahead) {
    std::string_view listed = state.files[static_cast<std::size_t>(f)].view();
    ahead.reach(f);
    ListedFile file(console, state, listed, ExitStatus::cross_listed_file_unopened, streams.result,
                    streams.note, &ahead, f);
    Replay replay(state, walk, file, sink);
    CrossScanCalls calls;
    std::array<index::Signature, index::IndexWalk::kSlots> group;
    std::size_t group_size = 0;
    CrossSignatures signatures(cross);
    index::Signature pair;
    while (signatures.next(pair)) {
        console.write("*");
        std::size_t slot = 0;
        while (slot < group_size && !same_pair(group[slot], pair)) ++slot;
        if (slot == group_size) {
            group_size = 0;
            group[group_size++] = pair;
            CrossSignatures ahead = signatures;
            index::Signature later;
            while (group_size < group.size() && ahead.next(later)) {
                std::size_t k = 0;
                while (k < group_size && !same_pair(group[k], later)) ++k;
                if (k == group_size) group[group_size++] = later;
            }
            replay.walk(std::span(group.data(), group_size));
            slot = 0;
        }
        if (replay.pass(slot, listed, calls)) return true;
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
        BuildsAhead ahead(state, streams.result, streams.note);
        for (int f = 0; f < state.file_count; ++f) {
            if (search_listed_file(console, state, f, cross_image.bytes(), streams, printer, walk, ahead)) {
                break;
            }
        }
    }

    cross.close();
    end_cross_search(console, state, streams, associations);
}

}  // namespace mirdan::search
