// Word and file entry. Names are kept as typed: no case change, no default extension.
#include "command_loop/lists.hpp"

#include "index/index_name.hpp"
#include "platform/failure_report.hpp"
#include "platform/file.hpp"
#include "platform/format.hpp"

namespace mirdan {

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

}  // namespace mirdan
