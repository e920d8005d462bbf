// Opening the files a search works on; every fatal exit of those opens is written here, and
// the one report of a stream that lost writes.
#include "search/search_io.hpp"

#include "base/format.hpp"
#include "base/file_names.hpp"
#include "base/white_space.hpp"
#include "files/line_records.hpp"
#include "index/index_writer.hpp"
#include "index/results_index.hpp"
#include "index/sentence_index.hpp"
#include "review/note_records.hpp"
#include "search/search_state.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/print.hpp"

namespace mirdan::search {

using base::ExitStatus;
using base::ProgramExit;
using base::same_in_any_case;
using files::AtomicFile;
using files::File;
using files::FileKind;
using files::FileMode;
using files::LastLine;
using files::ends_in_line_end;
using files::mend_last_line;
using terminal::Console;
using terminal::LineEnd;
using terminal::print;
using terminal::report_unable_to_open;

void unable_to_open(Console& console, std::string_view name, ExitStatus status) {
    report_unable_to_open(console, name, LineEnd::none);
    throw ProgramExit(status);
}

namespace {

File open_for_appending(Console& console, std::string_view name, const char* message,
                        ExitStatus status) {
    File file;
    if (!file.open(name, FileMode::append, FileKind::text)) {
        console.write(message);
        throw ProgramExit(status);
    }
    return file;
}

}  // namespace

File open_result_stream(Console& console, std::string_view name) {
    // What a killed search or a full disk left is kept, as sentences a user may still want;
    // a last line left without its line end gets one before the new text.
    bool unended = !ends_in_line_end(name);
    File result = open_for_appending(console, name, "unable to open save file\n",
                                     ExitStatus::result_stream_unopened);
    if (unended) result.write("\n");
    return result;
}

File open_note_stream(Console& console, std::string_view name) {
    // A record torn by a full disk or a kill can never be read, and left in place it would
    // swallow the fields of the next record, so that the reader stopped there and every later
    // reference was lost: it is cut off. Anything else after the last line end is the user's
    // (a note file named with N may be any text file) and stays, ended by a line end.
    LastLine last = mend_last_line(name, review::kLongestRecord, review::is_torn_reference_record);
    File note = open_for_appending(console, name, "unable to open note file\n",
                                   ExitStatus::note_stream_unopened);
    if (last == LastLine::unended) note.write("\n");
    return note;
}

File open_listed_file(Console& console, std::string_view name, ExitStatus status) {
    File text;
    if (!text.open(name, FileMode::read, FileKind::text)) unable_to_open(console, name, status);
    return text;
}

File open_sentence_index(Console& console, File& text, std::string_view text_name,
                         const SearchFileNames& names) {
    // The result text's index is removed and built afresh for every search; LOOK.LAS shares
    // its name by design.
    index::SentenceIndex sentence_index(text_name, same_in_any_case(text_name, names.result_text.view())
                                                       ? index::Sharing::ignored
                                                       : index::Sharing::checked);
    std::string_view index_name = sentence_index.name().view();
    if (File stored = sentence_index.stored(text); stored.is_open()) {
        console.write(sentence_index.stored_notes(text, stored));   // a text past 2 GiB
        return stored;
    }
    if (!sentence_index.create()) unable_to_open(console, index_name, ExitStatus::index_uncreatable);
    index::IndexBuild build = sentence_index.build(text);
    console.write(sentence_index.notes(build));
    // An index that could not be written (a full disk) or reopened cannot be searched:
    // going on without it would quietly find nothing. A failed write has been said in its
    // one line; a written index that will not open again is reported here.
    if (!build.index.is_open()) {
        if (!build.write_failed) unable_to_open(console, index_name, ExitStatus::index_uncreatable);
        throw ProgramExit(ExitStatus::index_uncreatable);
    }
    return std::move(build.index);
}

bool close_search_stream(Console& console, File& stream, std::string_view name, Closing closing,
                         std::string_view kept) {
    bool whole = closing == Closing::on_disk ? stream.sync() : true;
    whole = stream.close() && whole;
    if (whole) return true;
    print(console, "unable to write %.*s: results not complete\n", static_cast<int>(name.size()),
          name.data());
    console.write(kept);
    console.pause();
    return false;
}

void write_results(Console& console, const index::SignatureMap& signatures,
                   const index::SignatureMap& associations) {
    switch (index::write_results_index(signatures, associations, kResultsIndexName)) {
    case index::ResultsIndexOutcome::written:
        break;
    case index::ResultsIndexOutcome::uncreatable:
        report_unable_to_open(console, kResultsIndexName, LineEnd::line_feed);
        break;
    case index::ResultsIndexOutcome::write_failed:
        // A cut results index would hand a following cross search a partial list of words as
        // if it were the whole one; none at all is the honest state.
        print(console, "unable to write %.*s\n", static_cast<int>(kResultsIndexName.size()),
              kResultsIndexName.data());
        console.pause();
        break;
    }
}

}  // namespace mirdan::search
