// The C command: every signature pair of a cross index (a cross file's sentence index, or the
// results index while the results are used) looked up in every listed file; appends to "LOOK.AT".
#include "search/cross_search.hpp"

#include <cstdint>

#include "index/index_format.hpp"
#include "index/index_name.hpp"
#include "index/scan.hpp"
#include "platform/file.hpp"
#include "platform/format.hpp"
#include "platform/program_exit.hpp"
#include "platform/words.hpp"
#include "search/hit_review.hpp"
#include "search/search_files.hpp"

namespace mirdan::search {

namespace {

// One line read into the input line buffer; a line with a name makes its first word the cross
// file name. False for an empty line.
bool read_answer(Console& console, SearchFileNames& names) {
    FileName input_line(console.read_line(FileName::kCapacity, AnswerKind::file_name));
    if (input_line.empty()) return false;
    names.cross_file.assign(first_word(input_line.view()));
    return true;
}

// Asks for the cross file until one opens; false when the user gives an empty answer.
bool name_cross_file(Console& console, SearchFileNames& names) {
    console.write("\nenter crossfile name\n");
    if (!read_answer(console, names)) return false;
    for (;;) {
        File probe;
        if (probe.open(names.cross_file.view(), FileMode::read, FileKind::text)) break;
        print(console, "unable to validate filename %s ... please re-enter", names.cross_file.c_str());
        if (!read_answer(console, names)) return false;
    }
    names.cross_index.assign(index::index_name(names.cross_file.view()).view());
    return true;
}

// The cross file's sentence index, built beside it when missing and kept there; or, while
// the results are used, the results index, whose absence ends the program without a word.
File open_cross_index(Console& console, const SearchState& state) {
    std::string_view index_name = state.names.cross_index.view();
    if (state.use_results) {
        File index;
        if (!index.open(index_name, FileMode::read, FileKind::binary)) {
            throw ProgramExit(ExitStatus::no_results_index);
        }
        return index;
    }
    File cross = open_listed_file(console, state.names.cross_file.view(),
                                  ExitStatus::cross_file_unopened);
    return open_sentence_index(console, cross, index_name);
}

// The next cross signature of the cross index: skips sentence markers; false at the end
// marker or where the index ends, inside a record too.
bool next_cross_signature(File& cross, unsigned char& first, unsigned char& sig) {
    index::IndexRecord record;
    while (index::read_index_record(cross, record)) {
        if (record.kind == index::IndexRecord::Kind::end) return false;
        if (record.kind == index::IndexRecord::Kind::marker) continue;
        first = record.first;
        sig = record.sig;
        return true;
    }
    return false;
}

// Every cross signature in one listed file. Returns true after an abort.
bool search_listed_file(Console& console, SearchState& state, std::string_view listed, File& cross,
                        File& note, File& result) {
    File text = open_listed_file(console, listed, ExitStatus::cross_listed_file_unopened);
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
            console.write("\n\n");
            position = index::scan_index(state.scan, state.signature_map, index, first, sig);
            Hit hit{listed, listed, &text, position, sig};
            if (hit_review(console, hit, state.review_mode, state.known, state.sentence, note, result) ==
                Decision::abort) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void cross_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    if (!state.use_results && !name_cross_file(console, state.names)) return;

    File result = open_result_stream(console, state.names.result_text.view());
    File note = open_note_stream(console, state.names.note_file.view());
    File cross = open_cross_index(console, state);

    for (int f = 0; f < state.file_count; ++f) {
        if (search_listed_file(console, state, state.files[static_cast<std::size_t>(f)].view(), cross,
                               note, result)) {
            break;
        }
    }

    cross.close();
    close_search_stream(console, result, state.names.result_text.view());
    close_search_stream(console, note, state.names.note_file.view());
    write_results(console, state.signature_map, associations);
    state.use_results = false;
}

}  // namespace mirdan::search
