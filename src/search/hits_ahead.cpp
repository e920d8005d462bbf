// Hits made ahead: made on a worker into a ring of chunks, copied out on the main thread.
#include "search/hits_ahead.hpp"

#include <cstring>
#include <thread>

#include "search/hit_review.hpp"

namespace mirdan::search {

std::unique_ptr<HitsAhead::Ring> HitsAhead::Rings::take() {
    if (!free_.empty()) {
        std::unique_ptr<Ring> ring = std::move(free_.back());
        free_.pop_back();
        return ring;
    }
    if (made_ == kMost) return nullptr;
    ++made_;
    return std::make_unique<Ring>();
}

HitsAhead::HitsAhead(Rings& rings, std::unique_ptr<Ring> ring, system::Workers& workers,
                     const index::IndexWalk& walk, std::span<const index::Signature> pairs, files::File text,
                     files::FileImage image, std::string listed, std::string record_name, bool marks_words)
    : rings_(rings), ring_(std::move(ring)), workers_(workers), walk_(walk), pairs_(pairs.begin(), pairs.end()),
      text_(std::move(text)), image_(std::move(image)), listed_(std::move(listed)),
      record_name_(std::move(record_name)), marks_words_(marks_words) {}

HitsAhead::~HitsAhead() {
    stop_.store(true, std::memory_order_relaxed);
    workers_.wait_until([&] { return tasks_.load(std::memory_order_acquire) == 0; }, [] {});
    rings_.give(std::move(ring_));
}

bool HitsAhead::matches(const files::File& text) const {
    return text.same_file(text_) && text.size_at_open() == text_.size_at_open() &&
           text.modified_at_open() == text_.modified_at_open();
}

bool HitsAhead::fill(Chunk& chunk) {
    chunk.used = 0;
    chunk.count = 0;
    const std::span<const unsigned char> text = image_.bytes();
    for (; make_slot_ < pairs_.size(); ++make_slot_, make_hit_ = 0) {
        const std::span<const index::IndexWalk::SlotHit> hits = walk_.hits(make_slot_);
        for (; make_hit_ < hits.size(); ++make_hit_) {
            const index::IndexWalk::HitSentence& at = walk_.hit_sentence(hits[make_hit_].sentence);
            if (at.ordinal == 0) continue;   // its value is the one the ring holds at its turn
            if (kChunkBytes - chunk.used < sizeof(Head) + kMadeHitMost) return false;
            read_sentence(text, at.offset, sentence_);
            const Hit hit{listed_, record_name_, nullptr, at.offset, pairs_[make_slot_], sentence_.view(),
                          sentence_.ends_at_period};
            MadeHit made;
            char* out = chunk.bytes.data() + chunk.used + sizeof(Head);
            if (!make_hit(hit, marks_words_, out, made)) return true;   // the rest at their turn
            const Head head{static_cast<std::uint32_t>(made.console_size),
                            static_cast<std::uint32_t>(made.record.size()),
                            static_cast<std::uint32_t>(made.entry.size())};
            std::memcpy(chunk.bytes.data() + chunk.used, &head, sizeof head);
            chunk.used += sizeof head + MadeHit::kLeadRoom + head.console + head.record + head.entry;
            ++chunk.count;
        }
    }
    return true;
}

void HitsAhead::produce() {
    try {
        for (;;) {
            if (stop_.load(std::memory_order_relaxed) || workers_.stopping()) break;
            const std::size_t produced = produced_.load(std::memory_order_relaxed);
            if (produced - consumed_.load() >= kChunks) {
                // Full: the main thread starts a task again when it empties a chunk, unless it
                // emptied one already.
                paused_.store(true);
                if (produced - consumed_.load() >= kChunks || !paused_.exchange(false)) {
                    tasks_.fetch_sub(1, std::memory_order_release);
                    return;
                }
                continue;
            }
            Chunk& chunk = (*ring_)[produced % kChunks];
            const bool end = fill(chunk);
            // A read that met the text cut short beneath its image read zeros: this chunk and
            // the hits after it are made at their turn.
            if (!image_.intact()) break;
            if (chunk.count > 0) produced_.store(produced + 1, std::memory_order_release);
            if (end) break;
        }
    } catch (...) {
        failure_ = std::current_exception();
    }
    // Nothing of this object is touched after the count: it may be gone.
    finished_.store(true, std::memory_order_release);
    tasks_.fetch_sub(1, std::memory_order_release);
}

void HitsAhead::abandon() {
    finished_.store(true, std::memory_order_release);
    tasks_.fetch_sub(1, std::memory_order_release);
}

bool HitsAhead::begin_pass(std::size_t slot) {
    if (off_) return false;
    if (slot < next_slot_) return false;
    if (slot > next_slot_) {
        off_ = true;   // the hits would be taken out of their order
        return false;
    }
    ++next_slot_;
    return true;
}

void HitsAhead::release_chunk() {
    holding_ = false;
    consumed_.fetch_add(1);
    if (paused_.exchange(false)) {
        counted_task();
        workers_.post([this] { produce(); });
    }
}

bool HitsAhead::wait_for_chunk() {
    for (unsigned spins = 0;; ++spins) {
        if (produced_.load(std::memory_order_acquire) > taken_) return true;
        if (finished_.load(std::memory_order_acquire)) {
            if (produced_.load(std::memory_order_acquire) > taken_) return true;
            if (failure_) std::rethrow_exception(failure_);
            return false;
        }
        if (spins >= 64) std::this_thread::yield();
    }
}

const MadeHit* HitsAhead::next() {
    if (off_) return nullptr;
    while (left_ == 0) {
        if (holding_) release_chunk();
        if (!wait_for_chunk()) {
            off_ = true;
            return nullptr;
        }
        const Chunk& chunk = (*ring_)[taken_ % kChunks];
        ++taken_;
        holding_ = true;
        read_at_ = 0;
        left_ = chunk.count;
    }
    Chunk& chunk = (*ring_)[(taken_ - 1) % kChunks];
    Head head;
    std::memcpy(&head, chunk.bytes.data() + read_at_, sizeof head);
    char* console = chunk.bytes.data() + read_at_ + sizeof head;
    made_.console = console;
    made_.console_size = head.console;
    made_.record = std::string_view(console + MadeHit::kLeadRoom + head.console, head.record);
    made_.entry = std::string_view(console + MadeHit::kLeadRoom + head.console + head.record, head.entry);
    read_at_ += sizeof head + MadeHit::kLeadRoom + head.console + head.record + head.entry;
    --left_;
    return &made_;
}

}  // namespace mirdan::search
