// Walks ahead: looked at and started on the main thread, walked on a worker, taken at the
// file's turn.
#include "search/walks_ahead.hpp"

#include <algorithm>

#include "base/file_names.hpp"
#include "index/sentence_index.hpp"

namespace mirdan::search {

using base::same_in_any_case;
using files::File;
using files::FileImage;
using files::FileKind;
using files::FileMode;

namespace {

// How many files past the one reached are walked ahead: one keeps the reviews fed, and a
// prompt waiting holds little.
constexpr int kFilesAhead = 1;

}  // namespace

WalksAhead::WalksAhead(const SearchState& state, const File& result, const File& note,
                       std::span<const index::Signature> pairs, system::Workers& workers)
    : state_(state), result_(result), note_(note), pairs_(pairs.begin(), pairs.end()), workers_(workers),
      walks_(static_cast<std::size_t>(state.file_count)), looked_at_(walks_.size(), false) {}

WalksAhead::~WalksAhead() {
    for (const auto& walk : walks_) {
        if (walk) workers_.wait_until([&] { return walk->done.load(std::memory_order_acquire); }, [] {});
    }
}

void WalksAhead::reach(int f) {
    if (workers_.size() == 0 || pairs_.empty()) return;
    const int last = std::min(state_.file_count - 1, f + kFilesAhead);
    for (int g = f + 1; g <= last; ++g) start(g);
}

void WalksAhead::start(int f) {
    const auto k = static_cast<std::size_t>(f);
    if (looked_at_[k]) return;
    looked_at_[k] = true;
    const std::string_view name = state_.files[k].view();
    if (same_in_any_case(name, state_.names.result_text.view())) return;
    File text;
    if (!text.open(name, FileMode::read, FileKind::text)) return;   // said at its turn
    if (text.same_file(result_) || text.same_file(note_)) return;
    // Only an index the turn will take as stored: one to be built is walked at its turn.
    index::SentenceIndex sentence_index(name);
    auto walked = std::make_unique<Walked>();
    walked->index = sentence_index.stored(text);
    if (!walked->index.is_open()) return;
    walked->image = FileImage::of(walked->index, files::Reading::in_steps);
    Walked* w = walked.get();
    walks_[k] = std::move(walked);
    workers_.post([w, this] {
        try {
            w->walk.walk(w->image.bytes(), pairs_, &w->image);
            // Read again only where the replay collects a sentence or stops.
            w->image.release_pages();
        } catch (...) {
            w->failure = std::current_exception();
        }
        w->done.store(true, std::memory_order_release);
    });
}

std::unique_ptr<WalksAhead::Walked> WalksAhead::take(int f, const File& index) {
    const auto k = static_cast<std::size_t>(f);
    if (k >= walks_.size() || !walks_[k]) return nullptr;
    Walked& walking = *walks_[k];
    workers_.wait_until([&] { return walking.done.load(std::memory_order_acquire); }, [] {});
    std::unique_ptr<Walked> walked = std::move(walks_[k]);
    if (walked->failure) std::rethrow_exception(walked->failure);
    // The index the turn opened must be the one walked, as it was then.
    if (!index.same_file(walked->index) || index.size_at_open() != walked->index.size_at_open() ||
        index.modified_at_open() != walked->index.modified_at_open() ||
        walked->image.size() != static_cast<std::size_t>(std::max<std::int64_t>(index.size_at_open(), 0)) ||
        !walked->image.intact()) {
        return nullptr;
    }
    return walked;
}

}  // namespace mirdan::search
