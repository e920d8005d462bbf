// Opening the files a search works on, the fatal exits when one of them cannot be opened, and
// the reports of a result, note or results index file that could not be written in full.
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

// The two streams every search appends to, opened in text mode. When the result stream (the
// temporary result file, or LOOK.AT for a cross search) cannot be opened, "unable to open save
// file\n" ends the program; for the note file, "unable to open note file\n". A torn reference
// record at the end of the note file is cut off first; any other last line left without its
// line end, in either file, gets one before the new text.
files::File open_result_stream(terminal::Console& console, std::string_view name);
files::File open_note_stream(terminal::Console& console, std::string_view name);

// Opens name for reading in text mode, or ends the program through unable_to_open.
files::File open_listed_file(terminal::Console& console, std::string_view name,
                             base::ExitStatus status);

// The sentence index of text (named text_name, open for reading), open for binary reading at
// its start: the stored one when it was built from this text as it is now, else one built
// afresh (the text is left where the build stopped). When it can be neither opened nor built,
// the program ends with status -2.
files::File open_sentence_index(terminal::Console& console, files::File& text, std::string_view text_name,
                         const SearchFileNames& names);

// Closes a result or note stream; one that is to replace a file is put on the disk first.
// When any write to it (or that sync) failed, as on a full disk, writes "unable to write %s:
// results not complete\n" with name, then kept (what the search leaves in place, if it says
// anything), and pauses once, so that the user does not take what reached the disk for the
// whole result; false then.
enum class Closing { closed, on_disk };
bool close_search_stream(terminal::Console& console, files::File& stream, std::string_view name,
                         Closing closing = Closing::closed, std::string_view kept = {});

// Writes the results index at the end of a search and reports a file that could not be
// created ("unable to open %s\n") or written in full ("unable to write %s\n" and one pause).
void write_results(terminal::Console& console, const index::SignatureMap& signatures,
                   const index::SignatureMap& associations);

}  // namespace mirdan::search
