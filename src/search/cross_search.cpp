// The C command: every signature pair of a cross index (a cross file's sentence index, or the
// results index while the results are used) looked up in every listed file; appends to "LOOK.AT".
#include "search/cross_search.hpp"

#include <array>
#include <cstdint>
#include <span>

#include "index/index_format.hpp"
#include "index/index_name.hpp"
#include "index/index_walk.hpp"
#include "index/scan.hpp"
#include "platform/file.hpp"
#include "platform/file_image.hpp"
#include "platform/program_exit.hpp"
#include "search/hit_review.hpp"
#include "search/search_files.hpp"
#include "search/search_steps.hpp"

namespace mirdan::search {

namespace {

// The cross signatures of a cross index image, as a reader from its start finds them: sentence
// markers are skipped; the end marker or the end of the image, inside a record too, ends them.
class CrossSignatures {
public:
    explicit CrossSignatures(std::span<const unsigned char> image) : image_(image) {}

    bool next(index::Signature& pair) {
        const std::size_t n = image_.size();
        for (;;) {
            if (p_ >= n) return false;
            if (image_[p_] == index::kMarkerByte) {
                if (n - p_ < index::kMarkerSize) return false;
                if (index::decode_offset(image_.data() + p_ + 1) < 0) return false;
                p_ += index::kMarkerSize;
                continue;
            }
            if (n - p_ < index::kPairSize) return false;
            pair = {image_[p_], image_[p_ + 1]};
            p_ += index::kPairSize;
            return true;
        }
    }

private:
    std::span<const unsigned char> image_;
    std::size_t p_ = 0;
};

bool same_pair(const index::Signature& a, const index::Signature& b) {
    return a.first == b.first && a.byte == b.byte;
}

// Every cross signature in one listed file, replayed from walks of its index that each find
// up to IndexWalk::kSlots different signatures at once, taken in cross-index order. The values,
// the signature map, the ring, the known checks and the screen come out as the passes with one
// scan call per value give them. Returns true after an abort.
bool search_listed_file(Console& console, SearchState& state, std::string_view listed,
                        std::span<const unsigned char> cross, File& note, File& result,
                        index::IndexWalk& walk) {
    File text = open_listed_file(console, listed, ExitStatus::cross_listed_file_unopened);
    index::IndexName index_name = index::index_name(listed);
    File index = open_sentence_index(console, text, index_name.view());
    FileImage index_image = FileImage::of(index);
    FileImage text_image;
    std::span<const unsigned char> text_bytes;
    // A text that the search itself appends to (LOOK.AT listed) is read through its stream,
    // which sees what has been written to it since.
    const bool text_from_image = !text.same_file(result) && !text.same_file(note);
    if (text_from_image) {
        text_image = FileImage::of(text);
        text_bytes = text_image.bytes();
    }

    std::array<index::Signature, index::IndexWalk::kSlots> group;
    std::size_t group_size = 0;
    CrossSignatures signatures(cross);
    index::Signature pair;
    while (signatures.next(pair)) {
        console.write("*");
        std::size_t slot = 0;
        while (slot < group_size && !same_pair(group[slot], pair)) ++slot;
        if (slot == group_size) {
            // A signature the last walk did not look for: the next walk looks for it and for
            // the different signatures that follow it, as many as one walk takes.
            group_size = 0;
            group[group_size++] = pair;
            CrossSignatures ahead = signatures;
            index::Signature later;
            while (group_size < group.size() && ahead.next(later)) {
                std::size_t k = 0;
                while (k < group_size && !same_pair(group[k], later)) ++k;
                if (k == group_size) group[group_size++] = later;
            }
            walk.walk(index_image.bytes(), std::span(group.data(), group_size));
            slot = 0;
        }

        const std::int32_t carried =
            state.scan.ring[static_cast<std::uint8_t>(state.scan.ring_position - 1) % 16];
        std::size_t stored = 0;
        // The ring is brought up to a hit only when the pass ends there: at an abort, or when
        // the review unwinds; no value of a hit is read from it.
        auto review = [&](std::int32_t position, std::size_t segment) {
            Hit hit{listed, listed, &text, position, pair.byte};
            // Once a read has met the text cut short beneath its image, the rest of the file's
            // sentences come from the text itself.
            if (text_from_image && text_image.intact()) hit.image = &text_bytes;
            try {
                if (hit_review(console, hit, state.review_mode, state.known, state.sentence, note,
                               result) != Decision::abort) {
                    return false;
                }
            } catch (...) {
                walk.store_markers_up_to(state.scan, stored, segment);
                throw;
            }
            walk.store_markers_up_to(state.scan, stored, segment);
            return true;
        };
        std::size_t counted = 0;   // hit segments that hold the pair more than once
        for (std::size_t s = walk.next_hit(slot, 0); s < walk.segments();
             s = walk.next_hit(slot, s + 1)) {
            const std::int32_t value = s == 0 ? carried : walk.marker_offset(s);
            const std::size_t times = walk.occurrences(slot, s, counted);
            for (std::size_t k = 0; k < times; ++k) {
                console.write("\n\n");   // the scan's
                // The first hit in a sentence collects its signatures; a later one in the
                // same sentence adds nothing.
                if (k == 0) walk.add_segment_signatures(state.signature_map, s);
                if (review(value, s)) return true;
            }
        }
        console.write("\n\n");
        walk.store_markers_to_end(state.scan, stored);
        if (review(-1, walk.segments() - 1)) return true;
    }
    return false;
}

}  // namespace

void cross_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    if (!state.use_results && !name_cross_file(console, state.names)) return;

    SearchStreams streams = begin_cross_search(console, state);
    File cross = open_cross_index(console, state);

    {
        FileImage cross_image = FileImage::of(cross);
        index::IndexWalk walk;
        for (int f = 0; f < state.file_count; ++f) {
            if (search_listed_file(console, state, state.files[static_cast<std::size_t>(f)].view(),
                                   cross_image.bytes(), streams.note, streams.result, walk)) {
                break;
            }
        }
    }

    cross.close();
    end_cross_search(console, state, streams, associations);
}

}  // namespace mirdan::search
