// The C command: every signature pair of a cross index (a cross file's sentence index, or the
// results index while the results are used) looked up in every listed file; appends to "LOOK.AT".
#include "search/cross_search.hpp"

#include <cstdint>

#include "index/index_name.hpp"
#include "index/results_index.hpp"
#include "index/scan.hpp"
#include "platform/file.hpp"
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
    state.input_line.assign(console.read_line(kLineMax, AnswerKind::file_name));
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

// The next cross signature of the cross index: skips sentence markers; false at the end
// marker or where the index ends, inside a record too.
bool next_cross_signature(File& cross, unsigned char& first, unsigned char& sig) {
    for (;;) {
        int b = cross.get();
        if (b < 0) return false;
        if (b == 0x00) {
            std::uint32_t v = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int byte = cross.get();
                if (byte < 0) return false;
                v |= static_cast<std::uint32_t>(byte) << shift;
            }
            if (static_cast<std::int32_t>(v) < 0) return false;
            continue;
        }
        int c = cross.get();
        if (c < 0) return false;
        first = static_cast<unsigned char>(b);
        sig = static_cast<unsigned char>(c);
        return true;
    }
}

// Every cross signature in one listed file. Returns true after an abort.
bool search_listed_file(Console& console, RunState& state, std::string_view listed, File& cross,
                        File& note, File& result) {
    SearchParameters& p = state.params;
    File text = open_listed_file(console, listed, kListedFileStatus);
    index::IndexName index_name = index::index_name(listed);
    File index = open_sentence_index(console, text, index_name.view());
    cross.seek(0);
    unsigned char first = 0;
    unsigned char sig = 0;
    while (next_cross_signature(cross, first, sig)) {
        console.write("*");
        std::int32_t position = 0;
        index.seek(0);
        while (position >= 0) {
            position = index::scan_index(console, state.scan, state.signature_map, index, first, sig);
            Hit hit{listed, listed, &text, position, sig};
            if (hit_review(console, hit, p.review_mode, p.known, p.sentence, note, result) ==
                Decision::abort) {
                return true;
            }
        }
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

    for (int f = 0; f < p.file_count; ++f) {
        if (search_listed_file(console, state, p.files[static_cast<std::size_t>(f)].view(), cross,
                               note, result)) {
            break;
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
