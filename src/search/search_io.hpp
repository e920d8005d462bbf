// Opening the files a search reads, the fatal exits when one of them cannot be opened, and
// the report of a results index that could not be written in full.
#pragma once

#include <string_view>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "index/signature_map.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

struct SearchFileNames;

// Writes "unable to open %s" with name (no line feed) and ends the program with status.
[[noreturn]] void unable_to_open(terminal::Console& console, std::string_view name,
                                 base::ExitStatus status);

// Opens name for reading in text mode, or ends the program through unable_to_open.
files::File open_listed_file(terminal::Console& console, std::string_view name,
                             base::ExitStatus status);

// The sentence index of text (named text_name, open for reading), open for binary reading at
// its start: the stored one when it was built from this text as it is now, else one built
// afresh (the text is left where the build stopped). When it can be neither opened nor built,
// the program ends with status -2.
files::File open_sentence_index(terminal::Console& console, files::File& text, std::string_view text_name,
                         const SearchFileNames& names);

// Writes the results index at the end of a search and reports a file that could not be
// created ("unable to open %s\n") or written in full ("unable to write %s\n" and one pause).
void write_results(terminal::Console& console, const index::SignatureMap& signatures,
                   const index::SignatureMap& associations);

}  // namespace mirdan::search
