// The steps around the passes of the two searches, which are the same however the passes are
// run: the word search's start and end (the result text rotated into place), and the cross
// search's naming of its cross file, its cross index and its end.
#pragma once

#include <functional>
#include <memory>

#include "files/file.hpp"
#include "files/write_behind.hpp"
#include "index/signature_map.hpp"
#include "search/search_state.hpp"
#include "system/writer_thread.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

// The thread that writes the result text behind the search, where the search may have
// threads: its writes and the main thread's work go on at once.
class ResultWriter final : public files::WriteBehind {
public:
    void hand_over(std::function<void()> write) override { thread_.post(std::move(write)); }

private:
    system::WriterThread thread_;
};

// The two streams a search appends to. The writer goes last: the streams are closed, and
// their writes behind done, before it.
struct SearchStreams {
    std::unique_ptr<ResultWriter> writer;
    files::File result;
    files::File note;
};

// Finishes the rotation of a search killed in the middle of it, clears the letter rows of the
// signature map and the known sentences, removes the result text's index, puts LOOK.AT alone
// in the file list while the results are used, and opens the temporary result file and the
// note file (open_result_stream, open_note_stream).
SearchStreams begin_word_search(terminal::Console& console, SearchState& state);

// Closes the streams; when the result text is whole and on the disk, turns LOOK.AT into
// LOOK.LAS and the temporary result file into LOOK.AT (else says that they stay); removes the
// result text's index, writes the results index and clears the use-results flag.
void end_word_search(terminal::Console& console, SearchState& state, SearchStreams& streams,
                     const index::SignatureMap& associations);

// Asks for the cross file until one opens and names its index; false after an empty answer.
bool name_cross_file(terminal::Console& console, SearchFileNames& names);

// The cross file's sentence index, built beside it when missing and kept there; or, while the
// results are used, the results index, whose absence ends the program without a word.
files::File open_cross_index(terminal::Console& console, const SearchState& state);

// Finishes the rotation of a word search killed in the middle of it, then opens LOOK.AT and
// the note file for appending (open_result_stream, open_note_stream).
SearchStreams begin_cross_search(terminal::Console& console, SearchState& state);

// Closes the streams, writes the results index and clears the use-results flag.
void end_cross_search(terminal::Console& console, SearchState& state, SearchStreams& streams,
                      const index::SignatureMap& associations);

}  // namespace mirdan::search
