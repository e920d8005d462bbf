// Word and file entry. Names are kept as typed: no case change, no default extension.
#include "command_loop/lists.hpp"

#include "platform/file.hpp"
#include "platform/format.hpp"

namespace mirdan {

void word_entry(Console& console, WordEntry& entry) {
    console.write("\nenter word to add\n");
    entry.assign(console.read_token(WordEntry::kCapacity, AnswerKind::word));
}

int file_entry(Console& console, FileEntry& entry) {
    console.write("\nenter name of text file to use\n");
    entry.assign(console.read_token(FileEntry::kCapacity, AnswerKind::file_name));
    File probe;
    if (probe.open(entry.view(), FileMode::read, FileKind::text)) return 1;
    print(console, "unable to validate filename %s ... please re-enter\n", entry.c_str());
    for (int i = 0; i < 3; ++i) console.pause();
    console.discard_type_ahead();   // a name typed again as invited must not run as commands
    return 0;
}

}  // namespace mirdan
