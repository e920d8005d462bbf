// Word and file entry. Names are kept as typed: no case change, no default extension.
#include "command_loop/entry_prompts.hpp"

#include "base/format.hpp"
#include "files/directory.hpp"
#include "files/file.hpp"
#include "index/index_name.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/print.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::command_loop {

using base::FileName;
using files::File;
using files::FileKind;
using files::FileMode;
using terminal::AnswerKind;
using terminal::Console;
using terminal::pause_after_failure;
using terminal::print;

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only the letters A to Z form the words of an index: a word typed with any other character
// is looked for as written and finds nothing, though its first run of letters would find the
// word as the index holds it. A terminal is told so under the prompt; the word is added.
void say_when_word_cannot_match(Console& console, std::string_view word) {
    if (console.text_screen() == nullptr) return;
    std::size_t letters = 0;
    while (letters < word.size() && is_ascii_letter(word[letters])) ++letters;
    if (letters == word.size()) return;
    std::size_t start = letters;   // a word that begins with other characters: its first letters
    if (start == 0) {
        while (start < word.size() && !is_ascii_letter(word[start])) ++start;
        letters = start;
        while (letters < word.size() && is_ascii_letter(word[letters])) ++letters;
    } else {
        start = 0;
    }
    std::string line = "only the letters A to Z form words: ";
    line.append(word).append(" is looked for as written and finds nothing");
    if (letters > start) line.append("; ").append(word.substr(start, letters - start)).append(" finds ").append(word);
    line += '\n';
    terminal::write_text(console, line);
    for (int i = 0; i < 3; ++i) console.pause();
}

}  // namespace

void word_entry(Console& console, search::WordEntry& entry) {
    console.write("\nenter word to add\n");
    entry.assign(console.read_token(search::WordEntry::kCapacity, AnswerKind::word));
    say_when_word_cannot_match(console, entry.view());
}

int file_entry(Console& console, FileName& entry) {
    console.write("\nenter name of text file to use\n");
    entry.assign(terminal::read_name_token(console, base::kTypedNameCut, FileName::kCapacity, files::folder_holds));
    File probe;
    if (probe.open(entry.view(), FileMode::read, FileKind::text)) {
        // A text by an index's own name would be written over by its index at the first search.
        if (!index::is_own_index_name(entry.view())) return 1;
        console.write(index::own_index_name_note(entry.view()));
    } else {
        print(console, "unable to validate filename %s ... please re-enter\n",
              terminal::shown_on(console, entry.view()).c_str());
    }
    pause_after_failure(console);
    return 0;
}

}  // namespace mirdan::command_loop
