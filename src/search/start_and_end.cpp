#include "search/start_and_end.hpp"

#include <array>

#include "base/format.hpp"
#include "base/program_exit.hpp"
#include "base/white_space.hpp"
#include "files/directory.hpp"
#include "index/index_name.hpp"
#include "search/result_files.hpp"
#include "search/search_io.hpp"
#include "system/workers.hpp"
#include "terminal/print.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::search {

using base::ExitStatus;
using base::FileName;
using base::ProgramExit;
using base::first_word;
using base::format_to;
using files::File;
using files::FileKind;
using files::FileMode;
using files::remove_file;
using terminal::AnswerKind;
using terminal::Console;
using terminal::print;

namespace {

constexpr std::size_t kResultWriteBackStep = std::size_t{1} << 20;

// The result text is written behind the search on a thread of its own, where the search may
// have threads. The note file is written by the main thread: a record is on the disk before
// the next hit is shown.
void write_result_behind(SearchStreams& streams) {
    if (system::worker_count() == 0) return;
    streams.writer = std::make_unique<ResultWriter>();
    streams.result.write_behind(*streams.writer);
}

}  // namespace

SearchStreams begin_word_search(Console& console, SearchState& state) {
    SearchFileNames& names = state.names;
    finish_killed_rotation(names);
    // The letter rows A to Z; rows 0 and 27 to 31 are never set.
    index::fill_map_words(state.signature_map.data() + 16, 26 * 16, 0);
    state.known.clear();
    // "LOOK.AT" changes with every search, so its index is built afresh whenever it is searched.
    remove_file(kResultTextIndexName);
    if (state.use_results) {
        state.files[0].assign(names.result_text.view());
        state.file_count = 1;
    }
    // What a search that was killed, or that met a full disk, left in the temporary result
    // file is continued.
    SearchStreams streams;
    streams.result = open_result_stream(console, names.temporary_result.view());
    // The result text is put on the disk before it becomes LOOK.AT: its writeback starts as it
    // is written, so that the sync at the end has little left to wait for.
    streams.result.write_back_every(kResultWriteBackStep);
    write_result_behind(streams);
    streams.note = open_note_stream(console, names.note_file.view());
    return streams;
}

void end_word_search(Console& console, SearchState& state, SearchStreams& streams,
                     const index::SignatureMap& associations) {
    SearchFileNames& names = state.names;
    // A result not written in full replaces nothing: it would push the last whole result out
    // of LOOK.LAS. It waits in the temporary result file for the next search to continue.
    std::array<char, 3 * FileName::kCapacity + 64> kept;
    bool whole = close_search_stream(
        console, streams.result, names.temporary_result.view(), Closing::on_disk,
        format_to(kept.data(), kept.size(), "%s and %s not replaced; %s kept for the next search\n",
                  names.result_text.c_str(), names.previous_result.c_str(),
                  names.temporary_result.c_str()));
    if (whole) rotate_result_files(console, names);
    close_search_stream(console, streams.note, names.note_file.view());
    remove_file(kResultTextIndexName);
    write_results(console, state.signature_map, associations);
    state.use_results = false;
}

namespace {

// One line read into the input line buffer; a line with a name makes its first word the cross
// file name. False for an empty line.
bool read_answer(Console& console, SearchFileNames& names) {
    FileName input_line(terminal::read_name_line(console, base::kTypedNameCut, FileName::kCapacity, files::folder_holds));
    if (input_line.empty()) return false;
    names.cross_file.assign(first_word(input_line.view()));
    return true;
}

}  // namespace

bool name_cross_file(Console& console, SearchFileNames& names) {
    console.write("\nenter crossfile name\n");
    if (!read_answer(console, names)) return false;
    for (;;) {
        File probe;
        if (!probe.open(names.cross_file.view(), FileMode::read, FileKind::text)) {
            print(console, "unable to validate filename %s ... please re-enter",
                  terminal::shown_on(console, names.cross_file.view()).c_str());
        } else if (index::is_own_index_name(names.cross_file.view())) {
            // Its index would be built over it.
            console.write(index::own_index_name_note(names.cross_file.view()));
        } else {
            break;
        }
        if (!read_answer(console, names)) return false;
    }
    names.cross_index.assign(index::index_name(names.cross_file.view()).view());
    return true;
}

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
    return open_sentence_index(console, cross, state.names.cross_file.view(), state.names);
}

SearchStreams begin_cross_search(Console& console, SearchState& state) {
    finish_killed_rotation(state.names);
    SearchStreams streams;
    streams.result = open_result_stream(console, state.names.result_text.view());
    write_result_behind(streams);
    streams.note = open_note_stream(console, state.names.note_file.view());
    return streams;
}

void end_cross_search(Console& console, SearchState& state, SearchStreams& streams,
                      const index::SignatureMap& associations) {
    close_search_stream(console, streams.result, state.names.result_text.view());
    close_search_stream(console, streams.note, state.names.note_file.view());
    write_results(console, state.signature_map, associations);
    state.use_results = false;
}

}  // namespace mirdan::search
