// The passes replayed from the walk's tables, and what is collected when the replay ends.
#include "search/replay.hpp"

#include <array>
#include <cstdint>
#include <span>

#include "index/index_format.hpp"

namespace mirdan::search {

namespace {

// New hits made ahead, one after another in their chunk: their bytes in each stream follow on.
struct Run {
    const char* console = nullptr;
    std::size_t console_size = 0;
    const char* records = nullptr;
    std::size_t records_size = 0;
    const char* entries = nullptr;
    std::size_t entries_size = 0;
    std::size_t count = 0;
    // The first count are set.
    std::array<std::uint16_t, HitsAhead::kChunkHits> console_sizes;
    std::array<std::uint16_t, HitsAhead::kChunkHits> record_sizes;
    std::array<std::uint16_t, HitsAhead::kChunkHits> entry_sizes;

    // Whether hit's bytes follow those of the run (the hits of a chunk do, but for those made
    // at their turn in between, which end a run).
    bool follows(const MadeHit& hit, std::size_t lead) const {
        return count < console_sizes.size() && hit.console - lead == console + console_size &&
               hit.record.data() == records + records_size && hit.entry.data() == entries + entries_size;
    }
    void add(const MadeHit& hit, std::size_t lead) {
        if (count == 0) {
            console = hit.console - lead;
            console_size = records_size = entries_size = 0;
            records = hit.record.data();
            entries = hit.entry.data();
        }
        console_sizes[count] = static_cast<std::uint16_t>(lead + hit.console_size);
        record_sizes[count] = static_cast<std::uint16_t>(hit.record.size());
        entry_sizes[count] = static_cast<std::uint16_t>(hit.entry.size());
        console_size += console_sizes[count];
        records_size += hit.record.size();
        entries_size += hit.entry.size();
        ++count;
    }
    MadeRun made() const {
        return {std::string_view(console, console_size), std::string_view(records, records_size),
                std::string_view(entries, entries_size), std::span(console_sizes.data(), count),
                std::span(record_sizes.data(), count), std::span(entry_sizes.data(), count)};
    }
};

// How many hits ahead of the one reviewed the replay asks for its text.
constexpr std::size_t kPrefetchText = 16;
// And how many ahead for its place in the walk's table, which the text's address comes from.
constexpr std::size_t kPrefetchEntry = 2 * kPrefetchText;

}  // namespace

Replay::~Replay() {
    collect();
    if (hits_ > 0) walk_.store_markers_up_to(state_.scan, stored_, walk_.hits(slot_)[last_hit_].sentence);
}

void Replay::collect() {
    if (!walked_) return;
    if (hits_ == 0 && passed_.count() == pair_count_) {
        // Every pair's pass ran: the walk has the signatures of all their sentences at hand.
        index::or_signatures(state_.signature_map, walk_.hit_signatures());
    } else {
        for (std::size_t slot = 0; slot < pair_count_; ++slot) {
            const bool current = hits_ > 0 && slot == slot_;
            if (!passed_[slot] && !current) continue;
            const std::span<const index::IndexWalk::SlotHit> hits = walk_.hits(slot);
            const std::size_t last = passed_[slot] ? hits.size() : last_hit_ + 1;
            for (std::size_t k = 0; k < last; ++k) {
                walk_.add_sentence_signatures(state_.signature_map, hits[k].sentence);
            }
        }
    }
    passed_.reset();
}

void Replay::walk(std::span<const index::Signature> pairs) {
    walked(pairs);
    made_ = nullptr;   // the hits made ahead are those of the walk taken
    files::FileImage& image = file_.index_image();
    walk_.walk(image.bytes(), pairs, &image);
}

void Replay::walked(std::span<const index::Signature> pairs) {
    collect();
    hits_ = 0;
    pair_count_ = pairs.size();
    std::copy(pairs.begin(), pairs.end(), pairs_.begin());
    walked_ = true;
}

Decision Replay::offer(std::int32_t value, std::string_view record_name, index::Signature pair,
                       std::string_view lead, const MadeHit* made) {
    if (const std::int16_t slot = state_.known.check(value); slot > 0) {
        sink_.known(lead, slot);
        return Decision::none;
    }
    // A value that is no sentence (the end of the index, or one carried from a negative marker
    // before the index's first) ends the pass as the end marker does.
    if (value < 0) {
        sink_.pass_end(lead);
        return Decision::include;
    }
    if (made) return sink_.take_made(lead, *made);
    file_.read_sentence(value, state_.sentence);
    Hit hit = file_.hit(record_name, value, pair, state_.sentence);
    hit.lead = lead;
    return sink_.take(hit);
}

bool Replay::pass(std::size_t slot, std::string_view record_name, ScanCalls& calls) {
    slot_ = slot;
    stored_ = 0;
    hits_ = 0;
    const index::Signature pair = pairs_[slot];
    // The value of a hit before the index's first marker: what the last scan stored.
    const std::int32_t carried =
        state_.scan.ring[static_cast<std::uint8_t>(state_.scan.ring_position - 1) % 16];
    HitsAhead* made = made_ && made_->begin_pass(slot) ? made_ : nullptr;
    // The text is read only for the hits not made ahead.
    std::span<const unsigned char> text = made ? std::span<const unsigned char>() : file_.text_bytes();
    // A cursor a few hits ahead asks for the text of its hit.
    const std::span<const index::IndexWalk::SlotHit> hits = walk_.hits(slot);
    if (!made) {
        for (std::size_t k = 0; k < kPrefetchText && k < hits.size(); ++k) {
            walk_.prefetch_text(hits[k].sentence, text);
        }
    }
    // New hits made ahead one after another, made with the lead the search writes, go to the
    // sink as one run: it writes each stream's bytes of them at once.
    Run run;
    const auto flush = [&] {
        if (run.count == 0) return;
        sink_.take_run(run.made());
        run.count = 0;
    };
    for (std::size_t k = 0; k < hits.size(); ++k) {
        // The bytes of the run lie in the chunk held: they go before it is given back.
        if (made && made->at_chunk_end()) flush();
        const MadeHit* made_hit = made ? made->next() : nullptr;
        if (made && made->off()) {
            flush();
            made = nullptr;
            text = file_.text_bytes();
        }
        // A hit made ahead has its value with its bytes: the walk's tables are read, and asked
        // for ahead, only where the hits are made here.
        if (!made) {
            if (k + kPrefetchEntry < hits.size()) walk_.prefetch_hit_sentence(hits[k + kPrefetchEntry].sentence);
            if (k + kPrefetchText < hits.size()) walk_.prefetch_text(hits[k + kPrefetchText].sentence, text);
        }
        std::int32_t value;
        if (made_hit) {
            value = made_hit->value;
        } else {
            const index::IndexWalk::HitSentence& sentence = walk_.hit_sentence(hits[k].sentence);
            value = sentence.ordinal == 0 ? carried : sentence.offset;
        }
        for (std::size_t times = 0; times < hits[k].times; ++times) {
            last_hit_ = k;
            ++hits_;
            const std::string_view lead = calls.scan_call();
            if (times == 0 && made_hit && value >= 0 && made_hit->made_with(lead)) {
                // As offer() does it, but the sentence joins the run.
                if (const std::int16_t slot = state_.known.check(value); slot > 0) {
                    flush();
                    sink_.known(lead, slot);
                    continue;
                }
                // The check its own write would have made; the run before it is written first.
                try {
                    sink_.check_before_write();
                } catch (...) {
                    flush();
                    throw;
                }
                if (run.count > 0 && !run.follows(*made_hit, lead.size())) flush();
                run.add(*made_hit, lead.size());
                continue;
            }
            flush();
            if (offer(value, record_name, pair, lead, times == 0 ? made_hit : nullptr) == Decision::abort) {
                return true;
            }
        }
    }
    flush();
    const std::string_view lead = calls.scan_call();
    walk_.store_markers_to_end(state_.scan, stored_);
    if (offer(index::kEndOffset, record_name, pair, lead) == Decision::abort) return true;
    passed_[slot] = true;
    hits_ = 0;
    return false;
}

}  // namespace mirdan::search
