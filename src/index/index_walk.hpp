// One walk of a sentence index for the pairs of many searches at once, and what the replay
// needs to hand each search the values, the map updates and the ring state that its own scan
// calls would have given, in their order. The walk reads an image of the index and touches no
// search state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/file_image.hpp"
#include "index/scan_state.hpp"
#include "index/signature.hpp"
#include "index/signature_map.hpp"

namespace mirdan::index {

// The index as the scan reads it from its start, cut into sentences: sentence 0 holds the pairs
// before the first marker (none in an index this system wrote), sentence k the pairs after the
// k-th non-negative marker. The records end at the first negative marker, at the end of the
// image, or where the image ends inside a record. The walk keeps only the sentences that hold a
// pair sought (the hit sentences) and, for each pair, which of them hold it and how often: what
// it keeps grows with the hits, never with the sentences, so a text of any size is walked in
// the same few tables. Everything the replay reads on its common path is in them, so the
// image's pages are needed again only to collect a sentence's signatures one by one, and to
// read the markers just before a hit when a search stops there.
class IndexWalk {
public:
    static constexpr std::size_t kSlots = 32;   // pairs sought by one walk

    // A sentence that holds a pair sought.
    struct HitSentence {
        std::size_t ordinal = 0;   // its number among all the sentences: k after the k-th marker
        std::int32_t offset = 0;   // the offset its marker stores (0 for sentence 0)
        std::size_t start = 0;     // image position of its first record
        std::size_t end = 0;       // where its pairs end: at the next 0x00 record, or the records' end
        // Image position of the marker of sentence max(1, ordinal - 15), from which the markers
        // up to this one are read again: only the last 16 of them can still be in the ring.
        std::size_t window = 0;
    };
    // One hit sentence of a pair: its place among the hit sentences, and how often it holds
    // the pair.
    struct SlotHit {
        std::uint32_t sentence = 0;
        std::uint32_t times = 0;
    };

    // Walks image for pairs (at most kSlots, all different). The image must outlive the walk.
    // When pages is the image's own file image, the pages walked are given back as the walk
    // goes, a few MiB at a time, so that a large index is never held in memory whole.
    void walk(std::span<const unsigned char> image, std::span<const Signature> pairs,
              files::FileImage* pages = nullptr);

    // How many sentences the records hold (sentence 0 and one for each non-negative marker).
    std::size_t sentences() const { return sentences_; }
    // Gives the memory of the tables back; the next walk makes them again.
    void release();
    // The hit sentences of the pair of slot, in the order of the index.
    std::span<const SlotHit> hits(std::size_t slot) const { return slot_hits_[slot]; }
    const HitSentence& hit_sentence(std::size_t h) const { return hit_sentences_[h]; }
    std::size_t hit_sentences() const { return hit_sentences_.size(); }
    // The signatures of every sentence that holds any of the pairs: what the searches of all
    // the slots collect from this index when none of them stops early.
    const SignatureMap& hit_signatures() const { return hit_signatures_; }
    // ORs the pairs of hit sentence h into map (letter rows only), as the scan collects a hit
    // sentence: read from the image.
    void add_sentence_signatures(SignatureMap& map, std::size_t h) const;

    // Asks the processor for hit sentence h's place in the table, some hits before it is read
    // (the text's prefetch then finds it at hand, as does the replay): a pass reads the table in
    // its order but with gaps, which the processor does not foresee.
    [[gnu::always_inline]] void prefetch_hit_sentence(std::size_t h) const {
        if (h < hit_sentences_.size()) __builtin_prefetch(&hit_sentences_[h]);
    }

    // Asks the processor for the text at a hit sentence's offset, a few hits before it is read:
    // the hits of a pass are known in advance, so their misses overlap the reviews before them.
    // Inlined where it is called: as a function of its own it has no effect that a compiler
    // must keep, and the prefetches are dropped with the call.
    [[gnu::always_inline]] void prefetch_text(std::size_t h, std::span<const unsigned char> text) const {
        if (text.empty() || h >= hit_sentences_.size() || hit_sentences_[h].ordinal == 0) return;
        auto offset = static_cast<std::uint32_t>(hit_sentences_[h].offset);
        // An offset past the text (a damaged index, an empty text) points at nothing to ask for.
        if (offset >= text.size()) return;
        // A sentence of the common length spans three cache lines.
        const unsigned char* at = text.data() + offset;
        const std::size_t left = text.size() - offset;
        __builtin_prefetch(at);
        if (left > 64) __builtin_prefetch(at + 64);
        if (left > 128) __builtin_prefetch(at + 128);
    }

    // Replaying one search's scan calls from the start of the index: the ring as the scan
    // leaves it after reading every marker up to hit sentence h, or up to where the records
    // end. stored is the number of the last marker the pass has stored, 0 for none.
    void store_markers_up_to(ScanState& state, std::size_t& stored, std::size_t h) const;
    void store_markers_to_end(ScanState& state, std::size_t& stored) const;

private:
    // Once per sentence of the index: only a few numbers change.
    void open_sentence(std::int32_t offset, std::size_t marker_at) {
        ++sentences_;
        const std::size_t ordinal = sentences_ - 1;
        tail_offsets_[ordinal % 16] = offset;
        marker_at_[ordinal % 16] = marker_at;
        current_offset_ = offset;
    }
    void close_sentence(std::size_t start, std::size_t end);

    std::span<const unsigned char> image_;
    std::size_t slots_ = 0;
    std::size_t sentences_ = 0;
    std::int32_t current_offset_ = 0;
    // The offsets and the marker positions of the last 16 sentences walked, by ordinal % 16.
    std::array<std::int32_t, 16> tail_offsets_{};
    std::array<std::size_t, 16> marker_at_{};
    std::vector<HitSentence> hit_sentences_;
    std::array<std::vector<SlotHit>, kSlots> slot_hits_;
    SignatureMap hit_signatures_{};
    std::size_t records_end_ = 0;                // where the records end
    bool negative_marker_ = false;               // they end at a negative marker ...
    std::int32_t negative_offset_ = -1;          // ... storing this into the ring
    // The 64 K pairs (first byte low): the slot of each pair sought plus 1, 0 for the others.
    // Cleared by the first walk, not when made: a walk made ahead is made on the main thread
    // and walked on a worker, which takes the page faults of its tables.
    std::array<std::uint8_t, 65536> slot_after_;
    bool slot_after_cleared_ = false;
    // The signatures of the hit sentences as they are found: bit (byte & 15) of word
    // (first << 4 | byte >> 4), so that the words of the letter rows 0x41 to 0x5A are those
    // of a SignatureMap, set without a test of the first byte.
    std::array<std::uint16_t, 65536 / 16> hit_words_;   // cleared by each walk
    std::vector<std::uint16_t> keys_;   // the pairs of the last walk, to clear them
    // The slots found in the sentence being walked, with how often.
    std::array<std::uint32_t, kSlots> found_{};
    std::array<std::uint8_t, kSlots> found_slots_{};
    std::size_t found_count_ = 0;
};

}  // namespace mirdan::index
