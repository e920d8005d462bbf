// The searches in the design's order, kept as the oracle of the one-walk searches: every pass
// scans its index from the start with one scan call per value, as the program did before.
#include "design_order_search.hpp"

#include <array>
#include <cstdint>

#include "index/index_name.hpp"
#include "index/results_index.hpp"
#include "index/scan.hpp"
#include "index/signature.hpp"
#include "platform/file.hpp"
#include "platform/format.hpp"
#include "platform/program_exit.hpp"
#include "platform/words.hpp"
#include "search/hit_review.hpp"
#include "search/search_files.hpp"

namespace mirdan::search::design_order {


namespace {

constexpr int kListedFileStatus = 1;

// One pass: one word in one listed file. Returns true after an abort.
bool search_pass(Console& console, RunState& state, const FileEntry& entry, WordEntry& word,
                 File& note, File& result) {
    std::string_view listed = entry.view();
    SearchParameters& p = state.params;
    std::array<char, 128> line;
    console.write(format_to(line.data(), line.size(), "file is %s word is %s\n",
                            entry.c_str(), word.c_str()));
    std::int32_t position = 0;
    index::IndexName index_name = index::index_name(listed);
    File text = open_listed_file(console, listed, kListedFileStatus);
    File index = open_sentence_index(console, text, index_name.view());
    // While the results are searched, "LOOK.AT" is named by what it becomes at the end.
    std::string_view record_name = p.use_results ? state.names.previous_result.view() : listed;
    while (position >= 0) {
        unsigned char sig = index::search_word_signature(console, word.c_str());
        unsigned char first = static_cast<unsigned char>(word.data[0]);
        position = index::scan_index(console, state.scan, state.signature_map, index, first, sig);
        Hit hit{listed, record_name, &text, position, sig};
        if (hit_review(console, hit, p.review_mode, p.known, p.sentence, note, result) ==
            Decision::abort) {
            return true;
        }
    }
    return false;
}

}  // namespace

void word_search(Console& console, RunState& state) {
    SearchParameters& p = state.params;
    FileNameTable& names = state.names;

    // The letter rows A to Z; rows 0 and 27 to 31 are never set.
    index::fill_map_words(state.signature_map.data() + 16, 26 * 16, 0);
    p.known.clear();
    // "LOOK.AT" changes with every search, so its index is built afresh whenever it is searched.
    remove_file(kResultTextIndexName);
    if (p.use_results) {
        p.files[0].assign(names.result_text.view());
        p.file_count = 1;
    }
    File result = open_result_stream(console, names.temporary_result.view());
    File note = open_note_stream(console, names.note_file.view());

    bool aborted = false;
    for (int f = 0; f < p.file_count && !aborted; ++f) {
        const FileEntry& listed = p.files[static_cast<std::size_t>(f)];
        for (int w = 0; w < p.word_count && !aborted; ++w) {
            aborted = search_pass(console, state, listed, p.words[static_cast<std::size_t>(w)],
                                  note, result);
        }
    }

    close_search_stream(console, result, names.temporary_result.view());
    remove_file(names.previous_result.view());
    rename_file(names.result_text.view(), names.previous_result.view());
    // Removes "LOOK.AT" when the rename could not move it, so that the new one can take the name.
    remove_file(names.result_text.view());
    rename_file(names.temporary_result.view(), names.result_text.view());
    close_search_stream(console, note, names.note_file.view());
    remove_file(kResultTextIndexName);
    index::write_results_index(console, state.signature_map, state.association_map,
                               kResultsIndexName);
    p.use_results = false;
}




namespace {

constexpr int kCrossFileStatus = -4;
constexpr int kResultsIndexStatus = -3;
constexpr int kCrossListedFileStatus = -8;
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
    File text = open_listed_file(console, listed, kCrossListedFileStatus);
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

}  // namespace mirdan::search::design_order
