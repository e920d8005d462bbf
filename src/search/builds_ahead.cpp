// Builds ahead: looked at and started on the main thread, written on a worker, committed at the
// file's turn.
#include "search/builds_ahead.hpp"

#include <algorithm>

#include "base/file_names.hpp"
#include "files/file_image.hpp"
#include "system/signals.hpp"

namespace mirdan::search {

using base::same_in_any_case;
using files::File;
using files::FileKind;
using files::FileMode;

namespace {

// The most workers a search builds with; their builds are those of different texts.
constexpr std::size_t kMostWorkers = 8;

}  // namespace

BuildsAhead::BuildsAhead(const SearchState& state, const File& result, const File& note, bool opens_files)
    : state_(state), result_(result), note_(note),
      builds_(static_cast<std::size_t>(state.file_count)), looked_at_(builds_.size(), false),
      workers_(opens_files ? std::min(system::worker_count(), kMostWorkers) : 0) {}

BuildsAhead::~BuildsAhead() = default;

void BuildsAhead::reach(int f) {
    if (workers_.size() == 0) return;
    const int last = std::min<int>(state_.file_count - 1, f + static_cast<int>(workers_.size()));
    for (int g = f; g <= last; ++g) start(g);
}

void BuildsAhead::start(int f) {
    const auto k = static_cast<std::size_t>(f);
    if (looked_at_[k]) return;
    looked_at_[k] = true;
    const std::string_view name = state_.files[k].view();
    // The result text's index is built afresh for every search of it, at its turn.
    if (same_in_any_case(name, state_.names.result_text.view())) return;
    auto ahead = std::make_unique<Ahead>(name);
    // An index name that a file ahead shares is left to the turns, as they take it.
    for (const auto& other : builds_) {
        if (other && same_in_any_case(other->sentence_index.name().view(),
                                      ahead->sentence_index.name().view())) {
            return;
        }
    }
    if (!ahead->text.open(name, FileMode::read, FileKind::text)) return;   // said at its turn
    if (ahead->text.same_file(result_) || ahead->text.same_file(note_)) return;
    // Nothing to build (the turn looks again, in the folder as it is then).
    if (ahead->sentence_index.stored(ahead->text, folders_.of(ahead->sentence_index.name().view())).is_open()) {
        return;
    }
    if (!ahead->sentence_index.create()) return;                          // said at its turn
    Ahead* a = ahead.get();
    builds_[k] = std::move(ahead);
    workers_.post([a, this] {
        // A walk ahead reads the index through a file of its own: the build's is the turn's
        // from the moment it is done.
        File index;
        try {
            a->build = a->sentence_index.write(a->text, workers_);
            if (!a->build.write_failed) index = a->sentence_index.written();
        } catch (...) {
            a->failure = std::current_exception();
        }
        const files::FileTime stamped = a->text.modified_at_open();
        AfterBuild after;
        {
            std::lock_guard hold(a->lock);
            after = std::move(a->after);
            if (!after) a->written = std::move(index);
            a->done.store(true, std::memory_order_release);
        }
        if (after) after(index.is_open() ? &index : nullptr, stamped);
    });
}

bool BuildsAhead::after_build(int f, AfterBuild after) {
    const auto k = static_cast<std::size_t>(f);
    if (k >= builds_.size() || !builds_[k]) return false;
    Ahead& building = *builds_[k];
    std::lock_guard hold(building.lock);
    if (building.done.load(std::memory_order_relaxed)) return false;
    building.after = std::move(after);
    return true;
}

std::optional<BuildsAhead::Built> BuildsAhead::take(int f, const File& text) {
    const auto k = static_cast<std::size_t>(f);
    if (k >= builds_.size() || !builds_[k]) return std::nullopt;
    // A pending signal ends the search here, as the build at the turn would have ended it.
    // The build stays where the workers' end finds it until it is done.
    system::check_signals();
    Ahead& building = *builds_[k];
    workers_.wait_until([&] { return building.done.load(std::memory_order_acquire); },
                        [] { system::check_signals(); });
    std::unique_ptr<Ahead> ahead = std::move(builds_[k]);
    if (ahead->failure) std::rethrow_exception(ahead->failure);
    // The text the turn opened must be the one read ahead, as it was then.
    if (!text.same_file(ahead->text) || text.size_at_open() != ahead->text.size_at_open() ||
        text.modified_at_open() != ahead->text.modified_at_open()) {
        return std::nullopt;   // the temporary goes with it
    }
    ahead->sentence_index.commit(ahead->text, ahead->build);
    // A build that could not be written (a full disk) is made again at the turn, which keeps
    // the index in memory where the folder has no room for it, as a build on one thread does.
    if (ahead->build.write_failed) return std::nullopt;
    taken_ = std::move(ahead);
    return Built{taken_->sentence_index, std::move(taken_->build)};
}

bool BuildsAhead::forget_after_build(int f) {
    const auto k = static_cast<std::size_t>(f);
    if (k >= builds_.size() || !builds_[k]) return false;
    Ahead& building = *builds_[k];
    std::lock_guard hold(building.lock);
    if (building.done.load(std::memory_order_relaxed) || !building.after) return false;
    building.after = nullptr;
    return true;
}

bool BuildsAhead::built_index(int f, File& index, files::FileTime& stamped) {
    const auto k = static_cast<std::size_t>(f);
    if (k >= builds_.size() || !builds_[k]) return false;
    Ahead& building = *builds_[k];
    std::lock_guard hold(building.lock);
    if (!building.done.load(std::memory_order_relaxed) || !building.written.is_open()) return false;
    index = std::move(building.written);
    stamped = building.text.modified_at_open();
    return true;
}

}  // namespace mirdan::search
