// The N command (names of the save file and the note file) and the R command (LOOK.AT appended
// to the save file). Naming opens nothing; only the archive touches files.
#include "command_loop/save_files.hpp"

#include <string_view>

#include "platform/file.hpp"
#include "platform/words.hpp"

namespace mirdan {

namespace {

// A line read into the input line buffer; a line with a name replaces it, an empty line or a
// line of blanks keeps the old one (an empty name would make the next search end the program).
void ask_for_name(Console& console, RunState& state, const char* prompt, FileEntry& name) {
    console.write(prompt);
    state.input_line.assign(console.read_line(decltype(state.input_line)::kCapacity, AnswerKind::file_name));
    std::string_view word = first_word(state.input_line.view());
    if (!word.empty()) name.assign(word);
}

}  // namespace

void name_save_files(Console& console, RunState& state) {
    ask_for_name(console, state, "\nenter save file name for subject area text\n",
                 state.names.save_file);
    ask_for_name(console, state, "\nenter note file name for subject area references\n",
                 state.names.note_file);
}

bool archive_result(Console& console, RunState& state) {
    File save;
    if (!save.open(state.names.save_file.view(), FileMode::append, FileKind::text)) {
        console.write("unable to open save file\n");
        console.pause();
        console.discard_type_ahead();
        return false;
    }
    File result;
    if (!result.open(state.names.result_text.view(), FileMode::read, FileKind::text)) {
        save.close();
        console.write("nothing to save\n");
        console.pause();
        console.discard_type_ahead();
        return false;
    }
    // Text mode on both sides: line ends come back as CR LF, and a Ctrl-Z ends the copy.
    for (int c = result.get(); c >= 0 && !save.failed(); c = result.get()) {
        save.put(static_cast<unsigned char>(c));
    }
    result.close();
    if (!save.close()) {
        // Saying "done" here would let the user throw away results that never reached the disk.
        console.write("archive failed: save file not written in full\n");
        console.pause();
        console.discard_type_ahead();
        return false;
    }
    console.write("..archive done..\r");
    console.pause();
    return true;
}

}  // namespace mirdan
