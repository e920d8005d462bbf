// The G command: every listed word in every listed file through their sentence indexes, the
// result text built in the temporary result file and rotated into place at the end.
#include "search/word_search.hpp"

#include <array>
#include <span>

#include "index/character_class.hpp"
#include "index/index_name.hpp"
#include "index/index_walk.hpp"
#include "index/scan.hpp"
#include "index/signature.hpp"
#include "platform/file.hpp"
#include "platform/file_image.hpp"
#include "platform/format.hpp"
#include "search/hit_review.hpp"
#include "search/search_files.hpp"
#include "search/search_steps.hpp"

namespace mirdan::search {

namespace {

// How many hits ahead of the one reviewed the replay asks for its text.
constexpr int kPrefetchText = 6;

// One listed file: its passes, word by word, replayed from one walk of its index. The values,
// the signature map, the ring, the known checks and the screen come out as the passes with
// one scan call per value give them (see scan_index). Returns true after an abort.
bool search_listed_file(Console& console, SearchState& state, const FileName& entry, File& note,
                        File& result, index::IndexWalk& walk) {
    std::string_view listed = entry.view();
    // While the results are searched, "LOOK.AT" is named by what it becomes at the end.
    std::string_view record_name = state.use_results ? state.names.previous_result.view() : listed;
    std::array<char, 128> line;

    File text;
    File index;
    FileImage text_image;
    FileImage index_image;
    std::span<const unsigned char> text_bytes;
    bool text_from_image = false;
    bool walked = false;
    // The different pairs of the words, and the slot of each word's pair.
    std::array<index::Signature, SearchState::kListCapacity> pairs;
    std::array<std::size_t, SearchState::kListCapacity> slot_of_word{};
    std::size_t pair_count = 0;

    // Where the passes stand: the word, the markers its pass has stored into the ring, and
    // the last hit whose scan call has been made (none yet when hits is 0).
    int w = 0;
    std::size_t stored = 0;
    std::size_t last_hit = 0;
    std::size_t hits = 0;
    // The signature map collects the sentences of all the passes once they are done. When the
    // search stops inside this file (an abort, or the program's end unwinding through it), the
    // map and the ring are brought to where the scans would have left them: every sentence of
    // the earlier words' hits and of this word's hits so far, the markers up to the last hit.
    auto stop_here = [&] {
        if (!walked) return;
        for (int v = 0; v < w; ++v) {
            std::size_t slot = slot_of_word[static_cast<std::size_t>(v)];
            for (std::size_t s = walk.next_hit(slot, 0); s < walk.segments();
                 s = walk.next_hit(slot, s + 1)) {
                walk.add_segment_signatures(state.signature_map, s);
            }
        }
        if (hits > 0) {
            std::size_t slot = slot_of_word[static_cast<std::size_t>(w)];
            for (std::size_t s = walk.next_hit(slot, 0); s <= last_hit;
                 s = walk.next_hit(slot, s + 1)) {
                walk.add_segment_signatures(state.signature_map, s);
            }
            walk.store_markers_up_to(state.scan, stored, last_hit);
        }
    };

    try {
        for (; w < state.word_count; ++w) {
            WordEntry& word = state.words[static_cast<std::size_t>(w)];
            stored = 0;
            hits = 0;
            console.write(format_to(line.data(), line.size(), "file is %s word is %s\n",
                                    entry.c_str(), word.c_str()));
            if (w == 0) {
                // The first pass opens the text and its index (building a missing one); the
                // later passes would open the same files again.
                text = open_listed_file(console, listed, ExitStatus::listed_file_unopened);
                index = open_sentence_index(console, text, listed, state.names);
                index_image = FileImage::of(index);
                for (int v = 0; v < state.word_count; ++v) {
                    index::Signature pair = index::search_word_signature(
                        state.words[static_cast<std::size_t>(v)].view());
                    std::size_t slot = 0;
                    while (slot < pair_count &&
                           !(pairs[slot].first == pair.first && pairs[slot].byte == pair.byte)) {
                        ++slot;
                    }
                    if (slot == pair_count) pairs[pair_count++] = pair;
                    slot_of_word[static_cast<std::size_t>(v)] = slot;
                }
                walk.walk(index_image.bytes(), std::span(pairs.data(), pair_count));
                walked = true;
                // The replay reads the walk's tables; the index's pages are read again only
                // when the search stops inside this file.
                index_image.release_pages();
                // A text that the search itself appends to is read through its stream, which
                // sees what has been written to it since. The text's image is taken once the
                // index's pages are given back, so that the two are never held at once.
                text_from_image = !text.same_file(result) && !text.same_file(note);
                if (text_from_image) {
                    text_image = FileImage::of(text);
                    text_bytes = text_image.bytes();
                }
            }

            const std::size_t slot = slot_of_word[static_cast<std::size_t>(w)];
            const index::Signature pair = pairs[slot];
            // The value of a hit before the index's first marker: what the last scan stored.
            const std::int32_t carried =
                state.scan.ring[static_cast<std::uint8_t>(state.scan.ring_position - 1) % 16];
            auto scan_call = [&] {
                // The word list keeps the word as it was searched: in capitals from its first
                // scan on.
                index::upper_case_letters(word.c_str());
                console.write("\n\n");   // one pair of line feeds for the signature, one for the scan
                console.write("\n\n");
            };
            auto review = [&](std::int32_t position) {
                Hit hit{listed, record_name, &text, position, pair.byte};
                // Once a read has met the text cut short beneath its image, the rest of the
                // file's sentences come from the text itself.
                if (text_from_image && text_image.intact()) hit.image = &text_bytes;
                return hit_review(console, hit, state.review_mode, state.known, state.sentence,
                                  note, result) == Decision::abort;
            };
            // A cursor a few hits ahead asks for the text of its hit.
            std::size_t ahead = walk.next_hit(slot, 0);
            for (int i = 0; i < kPrefetchText; ++i) {
                walk.prefetch_text(ahead, text_bytes);
                ahead = walk.next_hit(slot, ahead + 1);
            }
            std::size_t counted = 0;   // hit segments that hold the pair more than once
            for (std::size_t s = walk.next_hit(slot, 0); s < walk.segments();
                 s = walk.next_hit(slot, s + 1)) {
                walk.prefetch_text(ahead, text_bytes);
                ahead = walk.next_hit(slot, ahead + 1);
                const std::int32_t value = s == 0 ? carried : walk.marker_offset(s);
                const std::size_t times = walk.occurrences(slot, s, counted);
                for (std::size_t k = 0; k < times; ++k) {
                    scan_call();
                    last_hit = s;
                    ++hits;
                    if (review(value)) {
                        stop_here();
                        return true;
                    }
                }
            }
            scan_call();
            walk.store_markers_to_end(state.scan, stored);
            if (review(-1)) {
                stop_here();
                return true;
            }
        }
    } catch (...) {
        stop_here();
        throw;
    }
    if (walked) index::or_signatures(state.signature_map, walk.hit_signatures());
    return false;
}

}  // namespace

void word_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    SearchStreams streams = begin_word_search(console, state);
    index::IndexWalk walk;
    for (int f = 0; f < state.file_count; ++f) {
        if (search_listed_file(console, state, state.files[static_cast<std::size_t>(f)],
                               streams.note, streams.result, walk)) {
            break;
        }
    }
    end_word_search(console, state, streams, associations);
}

}  // namespace mirdan::search
