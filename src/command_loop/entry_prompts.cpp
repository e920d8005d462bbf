// Word and file entry. Names are kept as typed: no case change, no default extension.
#include "command_loop/entry_prompts.hpp"

#include "base/format.hpp"
#include "files/file.hpp"
#include "index/index_name.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/print.hpp"

namespace mirdan::command_loop {

using base::FileName;
using files::File;
using files::FileKind;
using files::FileMode;
using terminal::AnswerKind;
using terminal::Console;
using terminal::pause_after_failure;
using terminal::print;

void word_entry(Console& console, search::WordEntry& entry) {
    console.write("\nenter word to add\n");
    entry.assign(console.read_token(search::WordEntry::kCapacity, AnswerKind::word));
}

int file_entry(Console& console, FileName& entry) {
    console.write("\nenter name of text file to use\n");
    entry.assign(console.read_token(FileName::kCapacity, AnswerKind::file_name));
    File probe;
    if (probe.open(entry.view(), FileMode::read, FileKind::text)) {
        // A text by an index's own name would be written over by its index at the first search.
        if (!index::is_own_index_name(entry.view())) return 1;
        console.write(index::own_index_name_note(entry.view()));
    } else {
        print(console, "unable to validate filename %s ... please re-enter\n", entry.c_str());
    }
    pause_after_failure(console);
    return 0;
}

}  // namespace mirdan::command_loop
