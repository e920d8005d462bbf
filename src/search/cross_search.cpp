// The C command: every signature pair of a cross index (a cross file's sentence index, or the
// results index while the results are used) looked up in every listed file; appends to "LOOK.AT".
#include "search/cross_search.hpp"

#include <array>
#include <cstdint>
#include <span>

#include "index/index_name.hpp"
#include "index/index_walk.hpp"
#include "index/results_index.hpp"
#include "index/scan.hpp"
#include "platform/file.hpp"
#include "platform/file_image.hpp"
#include "platform/format.hpp"
#include "platform/program_exit.hpp"
#include "platform/words.hpp"
#include "search/hit_review.hpp"
#include "search/search_files.hpp"

namespace mirdan::search {

namespace {

constexpr int kCrossFileStatus = -4;
constexpr int kResultsIndexStatus = -3;
constexpr int kListedFileStatus = -8;
constexpr std::size_t kLineMax = 49;

bool read_answer(Console& console, RunState& state) {
    state.input_line.assign(console.read_line(kLineMax));
    if (state.input_line.empty()) return false;
    state.names.cross_file.assign(first_word(state.input_line.view()));
    return true;
}

// Asks for the cross file until one opens; false when the user gives an empty answer.
bool name_cross_file(Console& console, RunState& state) {
    console.write("\nenter crossfile name\n");
    if (!read_answer(console, state)) return false;
    for (;;) {
        File probe;
        if (probe.open(state.names.cross_file.view(), FileMode::read, FileKind::text)) break;
        print(console, "unable to validate filename %s ... please re-enter",
              state.names.cross_file.c_str());
        if (!read_answer(console, state)) return false;
    }
    state.names.cross_index.assign(index::index_name(state.names.cross_file.view()).view());
    return true;
}

// The cross file's sentence index, built beside it when missing and kept there; or, while
// the results are used, the results index, whose absence ends the program without a word.
File open_cross_index(Console& console, RunState& state) {
    std::string_view index_name = state.names.cross_index.view();
    if (state.params.use_results) {
        File index;
        if (!index.open(index_name, FileMode::read, FileKind::binary)) {
            throw ProgramExit(kResultsIndexStatus);
        }
        return index;
    }
    File cross = open_listed_file(console, state.names.cross_file.view(), kCrossFileStatus);
    return open_sentence_index(console, cross, index_name);
}

// The cross signatures of a cross index image, as a reader from its start finds them: sentence
// markers are skipped; the end marker or the end of the image, inside a record too, ends them.
class CrossSignatures {
public:
    explicit CrossSignatures(std::span<const unsigned char> image) : image_(image) {}

    bool next(index::SearchPair& pair) {
        const std::size_t n = image_.size();
        for (;;) {
            if (p_ >= n) return false;
            if (image_[p_] == 0x00) {
                if (n - p_ < 5) return false;
                auto v = static_cast<std::uint32_t>(image_[p_ + 1]) |
                         static_cast<std::uint32_t>(image_[p_ + 2]) << 8 |
                         static_cast<std::uint32_t>(image_[p_ + 3]) << 16 |
                         static_cast<std::uint32_t>(image_[p_ + 4]) << 24;
                if (static_cast<std::int32_t>(v) < 0) return false;
                p_ += 5;
                continue;
            }
            if (n - p_ < 2) return false;
            pair = {image_[p_], image_[p_ + 1]};
            p_ += 2;
            return true;
        }
    }

private:
    std::span<const unsigned char> image_;
    std::size_t p_ = 0;
};

// Every cross signature in one listed file, replayed from walks of its index that each find
// up to IndexWalk::kSlots different signatures at once, taken in cross-index order. The values,
// the signature map, the ring, the known checks and the screen come out as the passes with one
// scan call per value give them. Returns true after an abort.
bool search_listed_file(Console& console, RunState& state, std::string_view listed,
                        std::span<const unsigned char> cross, File& note, File& result,
                        index::IndexWalk& walk) {
    SearchParameters& p = state.params;
    File text = open_listed_file(console, listed, kListedFileStatus);
    index::IndexName index_name = index::index_name(listed);
    File index = open_sentence_index(console, text, index_name.view());
    FileImage index_image = FileImage::of(index);
    FileImage text_image;
    std::span<const unsigned char> text_bytes;
    // A text that the search itself appends to (LOOK.AT listed) is read through its stream,
    // which sees what has been written to it since.
    const bool text_from_image = !same_file(text, result) && !same_file(text, note);
    if (text_from_image) {
        text_image = FileImage::of(text);
        text_bytes = text_image.bytes();
    }
    auto review = [&](std::int32_t position, unsigned char sig) {
        Hit hit{listed, listed, &text, position, sig};
        if (text_from_image) hit.image = &text_bytes;
        return hit_review(console, hit, p.review_mode, p.known, p.sentence, note, result);
    };

    std::array<index::SearchPair, index::IndexWalk::kSlots> group;
    std::size_t group_size = 0;
    CrossSignatures signatures(cross);
    index::SearchPair pair;
    while (signatures.next(pair)) {
        console.write("*");
        std::size_t slot = 0;
        while (slot < group_size && !(group[slot] == pair)) ++slot;
        if (slot == group_size) {
            // A signature the last walk did not look for: the next walk looks for it and for
            // the different signatures that follow it, as many as one walk takes.
            group_size = 0;
            group[group_size++] = pair;
            CrossSignatures ahead = signatures;
            index::SearchPair later;
            while (group_size < group.size() && ahead.next(later)) {
                std::size_t k = 0;
                while (k < group_size && !(group[k] == later)) ++k;
                if (k == group_size) group[group_size++] = later;
            }
            walk.walk(index_image.bytes(), std::span(group.data(), group_size));
            slot = 0;
        }

        const std::int32_t carried =
            state.scan.ring[static_cast<std::uint8_t>(state.scan.ring_position - 1) % 16];
        std::size_t stored = 0;
        for (std::size_t s = walk.next_hit(slot, 0); s < walk.segments();
             s = walk.next_hit(slot, s + 1)) {
            const std::int32_t value = s == 0 ? carried : walk.marker_offset(s);
            const std::size_t times = walk.occurrences(s, pair);
            for (std::size_t k = 0; k < times; ++k) {
                console.write("\n\n");   // the scan's
                walk.store_markers_up_to(state.scan, stored, s);
                if (k == 0) walk.add_segment_signatures(state.signature_map, s);
                if (review(value, pair.sig) == Decision::abort) return true;
            }
        }
        console.write("\n\n");
        walk.store_markers_to_end(state.scan, stored);
        if (review(-1, pair.sig) == Decision::abort) return true;
    }
    return false;
}

}  // namespace

void cross_search(Console& console, RunState& state) {
    SearchParameters& p = state.params;
    if (!p.use_results && !name_cross_file(console, state)) return;

    File result = open_result_stream(console, state.names.result_text.view());
    File note = open_note_stream(console, state.names.note_file.view());
    File cross = open_cross_index(console, state);

    {
        FileImage cross_image = FileImage::of(cross);
        index::IndexWalk walk;
        for (int f = 0; f < p.file_count; ++f) {
            if (search_listed_file(console, state, p.files[static_cast<std::size_t>(f)].view(),
                                   cross_image.bytes(), note, result, walk)) {
                break;
            }
        }
    }

    cross.close();
    close_search_stream(console, result, state.names.result_text.view());
    close_search_stream(console, note, state.names.note_file.view());
    index::write_results_index(console, state.signature_map, state.association_map,
                               kResultsIndexName);
    p.use_results = false;
}

}  // namespace mirdan::search
