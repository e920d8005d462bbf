// The search's result files, LOOK.AT, LOOK.LAS and the temporary result file, and the note
// stream written beside them: opened, mended, closed and reported, rotated and emptied here
// and nowhere else. The result files are the program's own names: never followed as links,
// every step that moves or removes one checked, and no step taken after one that failed.
#pragma once

#include <string_view>

#include "files/file.hpp"
#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

// The two streams every search appends to, opened in text mode. The result stream (the
// temporary result file, or LOOK.AT for a cross search) is one of the program's own names: a
// symbolic link there is refused, "NAME is a symbolic link: not written\n", and ends the
// program as a result stream that cannot be opened does ("unable to open save file\n"). For
// the note file, which the user names and which may be a link, "unable to open note file\n".
// A last line left without its line end, in either file, gets one before the new text, and
// nothing of it is removed. The note stream writes each record whole (File::keep_records_whole).
files::File open_result_stream(terminal::Console& console, std::string_view name);
files::File open_note_stream(terminal::Console& console, std::string_view name);

// Closes a result or note stream; one that is to replace a file is put on the disk first.
// When any write to it (or that sync) failed, as on a full disk, writes "unable to write %s:
// results not complete\n" with name, then kept (what the search leaves in place, if it says
// anything), and pauses once, so that the user does not take what reached the disk for the
// whole result; false then.
enum class Closing { closed, on_disk };
bool close_search_stream(terminal::Console& console, files::File& stream, std::string_view name,
                         Closing closing = Closing::closed, std::string_view kept = {});

// Where a rename is a link and an unlink, a search killed between the two left its file under
// both names; this finishes that rotation as the killed search would have.
void finish_killed_rotation(const SearchFileNames& names);

// LOOK.AT becomes LOOK.LAS and the temporary result file LOOK.AT, each step checked: when one
// fails, nothing more is removed or renamed, the new result stays in the temporary result
// file for the next search, and one line says which step failed, why and what is where, then
// one pause. False then.
bool rotate_result_files(terminal::Console& console, const SearchFileNames& names);

// B: LOOK.AT and LOOK.LAS replaced by empty files (never emptied through whatever the names
// hold: a link is replaced, its target untouched). A file that cannot be made ends the
// program: "unable to open LOOK.AT", "unable to oppen LOOK.LAS".
void empty_result_files(terminal::Console& console, const SearchFileNames& names);

}  // namespace mirdan::search
