// Opening the files a search reads (its listed files and their indexes), the fatal exits of
// those opens, and the results index written at its end.
#include "search/search_io.hpp"

#include "base/format.hpp"
#include "base/file_names.hpp"
#include "base/white_space.hpp"
#include "index/index_writer.hpp"
#include "index/results_index.hpp"
#include "index/sentence_index.hpp"
#include "search/search_state.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/print.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::search {

using base::ExitStatus;
using base::ProgramExit;
using base::same_in_any_case;
using files::File;
using files::FileKind;
using files::FileMode;
using terminal::Console;
using terminal::LineEnd;
using terminal::print;
using terminal::report_unable_to_open;

void unable_to_open(Console& console, std::string_view name, ExitStatus status) {
    report_unable_to_open(console, name, LineEnd::none);
    throw ProgramExit(status);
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
    terminal::write_text(console, sentence_index.notes(build));
    // An index that could not be written (a full disk) or reopened cannot be searched:
    // going on without it would quietly find nothing. A failed write has been said in its
    // one line; a written index that will not open again is reported here.
    if (!build.index.is_open()) {
        if (!build.write_failed) unable_to_open(console, index_name, ExitStatus::index_uncreatable);
        throw ProgramExit(ExitStatus::index_uncreatable);
    }
    return std::move(build.index);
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
