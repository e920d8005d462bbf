// Walks ahead: looked at and started on the main thread, walked on a worker, taken at the
// file's turn.
#include "search/walks_ahead.hpp"

#include <algorithm>
#include <thread>

#include "base/file_names.hpp"
#include "index/sentence_index.hpp"
#include "review/note_records.hpp"

namespace mirdan::search {

using base::same_in_any_case;
using files::File;
using files::FileImage;
using files::FileKind;
using files::FileMode;

namespace {

// How many files past the one reached are walked ahead: one keeps the reviews fed, and a
// prompt waiting holds little. While every file whose hits were made ahead had few (fewer
// than its pages: their sentences are read by calls, none of their texts is mapped), the
// walks are what the search waits for, and five are made ahead.
constexpr int kFilesAhead = 1;
constexpr int kFilesAheadOfFewHits = 5;
// The longest listed name whose hits are made ahead: the console bytes of one hit fit the room
// a hit made ahead has.
constexpr std::size_t kLongestMadeName = 512;

}  // namespace

WalksAhead::WalksAhead(const SearchState& state, const File& result, const File& note,
                       std::span<const index::Signature> pairs, system::Workers& workers, bool make_hits,
                       bool marks_words, RecordName records)
    : state_(state), result_(result), note_(note), pairs_(pairs.begin(), pairs.end()), workers_(workers),
      make_hits_(make_hits), marks_words_(marks_words), records_(records),
      walks_(static_cast<std::size_t>(state.file_count)), looked_at_(walks_.size(), false) {}

WalksAhead::~WalksAhead() {
    for (std::size_t k = 0; k < walks_.size(); ++k) {
        const auto& walk = walks_[k];
        if (!walk) continue;
        // A walk that waits for its index to be built is not waited for: the build stops with
        // the search.
        if (builds_ && builds_->forget_after_build(static_cast<int>(k))) {
            if (walk->hits) walk->hits->abandon();
            continue;
        }
        workers_.wait_until([&] { return walk->done.load(std::memory_order_acquire); }, [] {});
    }
}

void WalksAhead::reach(int f) {
    if (workers_.size() == 0 || pairs_.empty()) return;
    const bool few_hits = few_hits_.load(std::memory_order_relaxed) && !many_hits_.load(std::memory_order_relaxed);
    const int last = std::min(state_.file_count - 1, f + (few_hits ? kFilesAheadOfFewHits : kFilesAhead));
    // Where the hits are made ahead, the first file's are made so too: its turn waits for its
    // walk as it would for its own, and then takes hits that several workers make.
    for (int g = f == 0 && make_hits_ ? 0 : f + 1; g <= last; ++g) start(g);
}

void WalksAhead::start(int f, const HitsAhead* same_text) {
    const auto k = static_cast<std::size_t>(f);
    if (looked_at_[k]) return;
    looked_at_[k] = true;
    const std::string_view name = state_.files[k].view();
    if (same_in_any_case(name, state_.names.result_text.view())) return;
    File text;
    if (!text.open(name, FileMode::read, FileKind::text)) return;   // said at its turn
    if (text.same_file(result_) || text.same_file(note_)) return;
    // An index the turn will take as stored, or one being built ahead, which is walked once
    // it is built: one to be built at the turn is walked there.
    index::SentenceIndex sentence_index(name);
    // Made for overwrite: the walk clears its tables itself, on the worker that walks.
    auto walked = std::make_unique_for_overwrite<Walked>();
    walked->index = sentence_index.stored(text, folders_->of(sentence_index.name().view()));
    const bool stored = walked->index.is_open();
    if (!stored && !builds_) return;
    if (stored) walked->modified = walked->index.modified_at_open();
    Walked* w = walked.get();
    if (make_hits_) {
        // The text is read through an image of its own; one that is not all there, or a name
        // longer than a record made ahead holds, is left to the turn.
        const std::string_view record_name = records_ == RecordName::word_search && state_.use_results
                                                 ? state_.names.previous_result.view()
                                                 : name;
        // It is read ahead by the worker that walks the index.
        std::shared_ptr<FileImage> text_image =
            same_text && same_text->matches(text)
                ? same_text->text_image()
                : std::make_shared<FileImage>(FileImage::of(text, files::Reading::later));
        if (text_image->size() == static_cast<std::size_t>(std::max<std::int64_t>(text.size_at_open(), 0)) &&
            record_name.size() <= review::kStoredRecordName && name.size() <= kLongestMadeName) {
            if (std::unique_ptr<HitsAhead::Ring> ring = rings().take()) {
                w->hits = std::make_unique<HitsAhead>(rings(), std::move(ring), workers_, w->walk, pairs_,
                                                      std::move(text), std::move(text_image), std::string(name),
                                                      std::string(record_name), marks_words_, lead_);
                w->hits->counted_task();
            }
        }
    }
    if (!stored) {
        // Built ahead already: walked now, as a stored one.
        files::FileTime stamped;
        if (builds_->built_index(f, walked->index, stamped)) walked->modified = stamped;
    }
    if (walked->index.is_open()) {
        walks_[k] = std::move(walked);
        workers_.post([w, this] { walk(*w); });
        return;
    }
    const bool built_ahead = builds_->after_build(f, [w, this](File* index, files::FileTime stamped) {
        if (index) {
            w->index = std::move(*index);
            w->modified = stamped;
            walk(*w);
            return;
        }
        // No index: the turn builds it again, or ends the search.
        HitsAhead* hits = w->hits.get();
        w->done.store(true, std::memory_order_release);
        if (hits) hits->abandon();
    });
    if (!built_ahead) {
        if (w->hits) w->hits->abandon();
        return;
    }
    walks_[k] = std::move(walked);
}

void WalksAhead::walk(Walked& w) {
    bool walked_whole = false;
    try {
        // Mapped and read ahead here, off the main thread, which only hands the files over.
        if (w.hits) w.hits->read_text_ahead();
        w.image = FileImage::of(w.index, files::Reading::in_steps);
        w.walk.walk(w.image.bytes(), pairs_, &w.image);
        // Read again only where the replay collects a sentence or stops.
        w.image.release_pages();
        walked_whole = w.image.intact();
        if (walked_whole && w.hits) {
            w.hits->prepare();
            (w.hits->reads_by_call() ? few_hits_ : many_hits_).store(true, std::memory_order_relaxed);
        }
    } catch (...) {
        w.failure = std::current_exception();
    }
    HitsAhead* hits = w.hits.get();
    const bool failed = static_cast<bool>(w.failure);
    w.done.store(true, std::memory_order_release);
    // Nothing of w is touched after done but through its hits, which outlive their tasks.
    if (hits && walked_whole && !failed) {
        hits->start();
    } else if (hits) {
        hits->abandon();
    }
}

std::unique_ptr<WalksAhead::Walked> WalksAhead::take(int f, const File& index) {
    const auto k = static_cast<std::size_t>(f);
    if (k >= walks_.size() || !walks_[k]) return nullptr;
    Walked& walking = *walks_[k];
    // The worker goes on to make hits once the walk is done, and tells no one: the turn looks.
    for (unsigned spins = 0; !walking.done.load(std::memory_order_acquire); ++spins) {
        if (spins >= 64) std::this_thread::yield();
    }
    std::unique_ptr<Walked> walked = std::move(walks_[k]);
    if (walked->failure) std::rethrow_exception(walked->failure);
    // The index the turn opened must be the one walked, as it was then.
    if (!index.same_file(walked->index) || index.size_at_open() != walked->index.size_at_open() ||
        index.modified_at_open() != walked->modified ||
        walked->image.size() != static_cast<std::size_t>(std::max<std::int64_t>(index.size_at_open(), 0)) ||
        !walked->image.intact()) {
        return nullptr;
    }
    return walked;
}

}  // namespace mirdan::search
