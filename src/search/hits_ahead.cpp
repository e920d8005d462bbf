// Hits made ahead: made on workers into a ring of chunks, copied out on the main thread.
#include "search/hits_ahead.hpp"

#include <algorithm>
#include <chrono>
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
    // Made for overwrite: the makers write its chunks, and take their page faults.
    return std::make_unique_for_overwrite<Ring>();
}

HitsAhead::HitsAhead(Rings& rings, std::unique_ptr<Ring> ring, system::Workers& workers,
                     const index::IndexWalk& walk, std::span<const index::Signature> pairs, files::File text,
                     std::shared_ptr<files::FileImage> image, std::string listed, std::string record_name, bool marks_words,
                     std::string lead)
    : rings_(rings), ring_(std::move(ring)), workers_(workers), walk_(walk), pairs_(pairs.begin(), pairs.end()),
      text_(std::move(text)), image_(std::move(image)), listed_(std::move(listed)),
      record_name_(std::move(record_name)), marks_words_(marks_words), lead_(std::move(lead)) {
    // A ring used before holds the numbers of its chunks of then.
    for (Chunk& chunk : *ring_) {
        chunk.ready.store(0, std::memory_order_relaxed);
        chunk.failure = nullptr;
    }
}

HitsAhead::~HitsAhead() {
    stop_.store(true, std::memory_order_relaxed);
    workers_.wait_until([&] { return tasks_.load(std::memory_order_acquire) == 0; }, [] {});
    rings_.give(std::move(ring_));
}

bool HitsAhead::matches(const files::File& text) const {
    return text.same_file(text_) && text.size_at_open() == text_.size_at_open() &&
           text.modified_at_open() == text_.modified_at_open();
}

void HitsAhead::prepare() {
    slot_starts_.resize(pairs_.size() + 1);
    std::size_t total = 0;
    for (std::size_t slot = 0; slot < pairs_.size(); ++slot) {
        slot_starts_[slot] = total;
        total += walk_.hits(slot).size();
    }
    slot_starts_[pairs_.size()] = total;
    chunk_total_ = (total + kChunkHits - 1) / kChunkHits;
    reads_by_call_ = total * kTextPage < image_->size();
}

void HitsAhead::start() {
    const std::size_t makers = std::min(kMakers, chunk_total_);
    for (std::size_t m = 1; m < makers; ++m) {
        counted_task();
        workers_.post([this] { produce(); });
    }
    produce();
}

std::size_t HitsAhead::fill(Chunk& chunk, std::size_t c) {
    std::size_t count = 0;
    std::size_t used_console = 0;
    std::size_t used_record = 0;
    std::size_t used_entry = 0;
    const std::size_t first = c * kChunkHits;
    const std::size_t end = std::min(first + kChunkHits, slot_starts_.back());
    std::size_t slot = static_cast<std::size_t>(
        std::upper_bound(slot_starts_.begin(), slot_starts_.end() - 1, first) - slot_starts_.begin() - 1);
    const std::span<const unsigned char> text = image_->bytes();
    SentenceBuffer sentence;
    std::array<unsigned char, SentenceBuffer::kTextBytesMost> window;
    // The chunk's sentences are read in the order of the text, no other maker's of this pass
    // among them: the pages between them are given back every few MiB of the text, so that
    // the makers hold a few MiB each, never the text, however far apart the hits are. (Each
    // giving back stops every thread of the program a moment: not for every chunk, and not
    // for a text that two files' worth of may be held whole.)
    std::size_t read_from = 0;
    const bool release = image_->size() >= PagesBehind::kFrom;
    for (std::size_t n = first; n < end; ++n) {
        while (n >= slot_starts_[slot + 1]) {
            ++slot;
            read_from = 0;
        }
        if (kConsoleArea - used_console < lead_.size() + kMadeConsoleMost || kRecordArea - used_record < kMadeRecordMost ||
            kEntryArea - used_entry < kMadeEntryMost) {
            return count;   // the rest at their turn
        }
        const index::IndexWalk::SlotHit& slot_hit = walk_.hits(slot)[n - slot_starts_[slot]];
        const index::IndexWalk::HitSentence& at = walk_.hit_sentence(slot_hit.sentence);
        Head head;
        // A hit before the index's first marker has the value the ring holds at its turn.
        MadeHit made;
        if (at.ordinal != 0 && reads_by_call_) {
            // The window holds every byte the sentence reader may look at: it ends before the
            // window does unless the text ends there.
            const std::size_t got = text_.read_at(at.offset, window.data(), window.size());
            read_sentence(std::span<const unsigned char>(window.data(), got), 0, sentence);
        } else if (at.ordinal != 0) {
            const auto offset = static_cast<std::size_t>(at.offset);
            if (release && (read_from == 0 || offset < read_from)) {
                read_from = offset;
            } else if (release && offset - read_from >= kTextReleaseStep) {
                image_->release_pages_between(read_from, offset);
                read_from = offset;
            }
            read_sentence(text, at.offset, sentence);
        }
        if (at.ordinal != 0) {
            const Hit hit{listed_, record_name_, nullptr, at.offset, pairs_[slot], sentence.view(),
                          sentence.ends_at_period};
            if (make_hit(hit, marks_words_, lead_, chunk.console.data() + used_console,
                         chunk.records.data() + used_record, chunk.entries.data() + used_entry, made)) {
                head = {static_cast<std::uint32_t>(made.console_size), static_cast<std::uint32_t>(made.record.size()),
                        static_cast<std::uint32_t>(made.entry.size()), at.offset};
            }
        }
        chunk.heads[count] = head;
        if (head.console != Head::kNotMade) {
            used_console += lead_.size() + head.console;
            used_record += head.record;
            used_entry += head.entry;
        }
        ++count;
    }
    if (read_from != 0 && end > first) {
        const std::size_t last = offset_of_last(end - 1, slot);
        if (last >= read_from + kTextReleaseStep / 2) image_->release_pages_between(read_from, last);
    }
    return count;
}

std::size_t HitsAhead::offset_of_hit(std::size_t n) const {
    const std::size_t slot = static_cast<std::size_t>(
        std::upper_bound(slot_starts_.begin(), slot_starts_.end() - 1, n) - slot_starts_.begin() - 1);
    return offset_of_last(n, slot);
}

std::size_t HitsAhead::offset_of_last(std::size_t n, std::size_t slot) const {
    const index::IndexWalk::SlotHit& hit = walk_.hits(slot)[n - slot_starts_[slot]];
    return static_cast<std::size_t>(std::max<std::int32_t>(walk_.hit_sentence(hit.sentence).offset, 0));
}

bool HitsAhead::room_comes(std::size_t c) const {
    const auto until = std::chrono::steady_clock::now() + kRoomWait;
    for (unsigned looks = 1;; ++looks) {
        if (stop_.load(std::memory_order_relaxed) || workers_.stopping()) return false;
        if (c < consumed_.load() + kChunks || claimed_.load() != c) return true;
        if (looks % 16 == 0 && std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
    }
}

void HitsAhead::produce() {
    for (;;) {
        if (stop_.load(std::memory_order_relaxed) || workers_.stopping()) break;
        std::size_t c = claimed_.load();
        if (c >= chunk_total_) break;
        if (c >= consumed_.load() + kChunks && room_comes(c)) continue;
        if (c >= consumed_.load() + kChunks) {
            // Full, and for a while: the main thread starts a maker again when it empties a
            // chunk, unless this one takes its pause back because a chunk was emptied meanwhile.
            paused_.fetch_add(1);
            if (claimed_.load() >= consumed_.load() + kChunks) break;
            int paused = paused_.load();
            while (paused > 0 && !paused_.compare_exchange_weak(paused, paused - 1)) {
            }
            if (paused == 0) break;   // the main thread has started a maker in its place
            continue;
        }
        if (!claimed_.compare_exchange_weak(c, c + 1)) continue;
        Chunk& chunk = (*ring_)[c % kChunks];
        chunk.count = 0;
        try {
            chunk.count = fill(chunk, c);
        } catch (...) {
            chunk.failure = std::current_exception();
        }
        // A read that met the text cut short beneath its image read zeros: the chunk's hits
        // are made at their turn, from the text as it is then.
        if (!image_->intact()) chunk.count = 0;
        chunk.ready.store(c + 1, std::memory_order_release);
        // The last chunk made: the text is read no more, and its pages go here, not on the
        // main thread, where the unmapping of a text's worth of pages would wait in line.
        if (filled_.fetch_add(1, std::memory_order_relaxed) + 1 == chunk_total_) image_->release_pages();
    }
    // Nothing of this object is touched after the count: it may be gone.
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
    const std::size_t consumed = consumed_.fetch_add(1) + 1;
    // Behind the makers, in a pass: what their own givings back leave between the chunks (the
    // pages around the hits at their ends) goes once the chunks taken have moved on a few MiB.
    if (image_->size() >= PagesBehind::kFrom && consumed < chunk_total_) {
        behind_.reach(*image_, offset_of_hit(consumed * kChunkHits));
    }
    // The makers stopped at a full ring go on once half of it is empty: a start for every
    // chunk would cost more than the chunk.
    if (paused_.load() > 0 && claimed_.load() - consumed <= kChunks / 2) {
        for (int n = paused_.exchange(0); n > 0; --n) {
            counted_task();
            workers_.post([this] { produce(); });
        }
    }
}

const MadeHit* HitsAhead::next() {
    if (off_) return nullptr;
    if (in_chunk_ == chunk_hits_) {
        if (holding_) release_chunk();
        if (taken_ >= chunk_total_) {
            off_ = true;
            return nullptr;
        }
        Chunk& chunk = (*ring_)[taken_ % kChunks];
        for (unsigned spins = 0; chunk.ready.load(std::memory_order_acquire) != taken_ + 1; ++spins) {
            if (spins >= 64) std::this_thread::yield();
        }
        if (chunk.failure) {
            off_ = true;
            std::rethrow_exception(chunk.failure);
        }
        chunk_hits_ = std::min(kChunkHits, slot_starts_.back() - taken_ * kChunkHits);
        records_ = chunk.count;
        in_chunk_ = 0;
        read_console_ = read_record_ = read_entry_ = 0;
        ++taken_;
        holding_ = true;
    }
    ++in_chunk_;
    if (in_chunk_ > records_) return nullptr;
    Chunk& chunk = (*ring_)[(taken_ - 1) % kChunks];
    const Head head = chunk.heads[in_chunk_ - 1];
    if (head.console == Head::kNotMade) return nullptr;
    made_.console = chunk.console.data() + read_console_ + lead_.size();
    made_.lead_made = lead_;
    made_.value = head.value;
    made_.console_size = head.console;
    made_.record = std::string_view(chunk.records.data() + read_record_, head.record);
    made_.entry = std::string_view(chunk.entries.data() + read_entry_, head.entry);
    read_console_ += lead_.size() + head.console;
    read_record_ += head.record;
    read_entry_ += head.entry;
    return &made_;
}

}  // namespace mirdan::search
