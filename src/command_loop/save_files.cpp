// The N command (names of the save file and the note file), the R command (LOOK.AT appended
// to the save file) and the B command (the result files emptied). Naming opens nothing.
#include "command_loop/save_files.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_names.hpp"
#include "base/format.hpp"
#include "base/program_exit.hpp"
#include "base/white_space.hpp"
#include "command_loop/status_messages.hpp"
#include "files/atomic_file.hpp"
#include "files/directory.hpp"
#include "files/file.hpp"
#include "index/index_name.hpp"
#include "search/result_files.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/print.hpp"

namespace mirdan::command_loop {

using base::ExitStatus;
using base::FileName;
using base::ProgramExit;
using base::first_word;
using base::format;
using base::same_in_any_case;
using files::AtomicFile;
using files::File;
using files::FileKind;
using files::FileMode;
using files::file_behind;
using files::names_one_file;
using terminal::AnswerKind;
using terminal::Console;
using terminal::LineEnd;
using terminal::PromptLeft;
using terminal::print;
using terminal::report_unable_to_open;

namespace {

// Writes message, pauses and drops what was typed ahead: an archive that was not made.
bool refuse(Console& console, std::string_view message) {
    console.write(message);
    console.pause();
    console.discard_type_ahead();
    return false;
}

// A line read into the input line buffer; the name it holds, empty for an empty line or a line
// of blanks, which keeps the old name (an empty name would make the next search end the
// program).
FileName ask_for_name(Console& console, const char* prompt) {
    console.write(prompt);
    FileName input_line(terminal::read_name_line(console, base::kTypedNameCut, FileName::kCapacity, files::folder_holds));
    return FileName(first_word(input_line.view()));
}

// True when name is, or leads to, a file that a search deletes, renames, replaces or appends
// to: the result files, the result text's index and the results index, the save file, a
// listed text or its index. References written there would be lost, or written into the
// user's own text.
bool written_by_searches(std::string_view name, const RunState& state) {
    const search::SearchFileNames& names = state.search.names;
    const std::string_view own[] = {names.result_text.view(),     names.previous_result.view(),
                                    names.temporary_result.view(), search::kResultTextIndexName,
                                    search::kResultsIndexName,     state.save_file.view()};
    for (std::string_view file : own) {
        if (names_one_file(name, file)) return true;
    }
    for (int i = 0; i < state.search.file_count; ++i) {
        std::string_view listed = state.search.files[static_cast<std::size_t>(i)].view();
        if (names_one_file(name, listed)) return true;
        if (names_one_file(name, index::index_name(listed).view())) return true;
    }
    return false;
}

}  // namespace

void name_save_files(Console& console, RunState& state) {
    FileName save = ask_for_name(console, "\nenter save file name for subject area text\n");
    const FileName old_save = state.save_file;
    if (!save.empty()) state.save_file = save;
    FileName note;
    try {
        note = ask_for_name(console, "\nenter note file name for subject area references\n");
    } catch (const PromptLeft&) {
        state.save_file = old_save;   // Esc at the second prompt leaves both names as they were
        throw;
    }
    if (!note.empty()) {
        if (written_by_searches(note.view(), state)) {
            console.write("note file cannot be a result, save, index or listed file: old name kept\n");
            console.pause();
            console.discard_type_ahead();
        } else {
            state.search.names.note_file = note;
        }
    }
    // The reverse: R would write sentences into the note file, and the reviewer would find
    // none of the references written after them.
    if (!save.empty() && names_one_file(state.save_file.view(), state.search.names.note_file.view())) {
        state.save_file = old_save;
        console.write("save file cannot be the note file: old name kept\n");
        console.pause();
        console.discard_type_ahead();
    }
}

bool archive_result(Console& console, const RunState& state) {
    std::string_view result_name = state.search.names.result_text.view();
    // A save file that is the result text would be read while it grows: the copy would double
    // the text, or, past one buffer of it, never end.
    auto refuse_own_source = [&] {
        console.write("save file is the result file: nothing archived\n");
        console.pause();
        console.discard_type_ahead();
        return false;
    };
    if (same_in_any_case(state.save_file.view(), result_name)) return refuse_own_source();
    File save;
    if (!save.open(state.save_file.view(), FileMode::append, FileKind::text)) {
        console.write("unable to open save file\n");
        console.pause();
        console.discard_type_ahead();
        return false;
    }
    File result;
    if (!result.open(result_name, FileMode::read, FileKind::text)) {
        save.close();
        console.write("nothing to save\n");
        console.pause();
        console.discard_type_ahead();
        return false;
    }
    if (save.same_file(result)) return refuse_own_source();   // a link, or a path to it
    // The save file is written afresh beside itself, its old bytes and then the result text,
    // and put in its place only when whole and on the disk: a full disk or a kill leaves it as
    // it was, never with a part of the result glued to its end. A symbolic link is followed,
    // so that the file it leads to is the one replaced.
    File old;
    if (!old.open(state.save_file.view(), FileMode::read, FileKind::binary)) {
        return refuse(console, "unable to open save file\n");
    }
    const std::string behind = file_behind(state.save_file.view());
    // The copy needs room for the whole of both beside the old save file, which stays until
    // the copy takes its name.
    const std::int64_t needed = old.size_at_open() + result.size_at_open();
    if (std::optional<std::int64_t> free = files::free_bytes_beside(behind); free && *free < needed) {
        return refuse(console, format("archive needs %lld KiB free beside %s\n",
                                      static_cast<long long>((needed + 1023) / 1024),
                                      state.save_file.c_str()));
    }
    AtomicFile archived;
    if (!archived.open(behind, FileKind::binary)) {
        return refuse(console, format("archive needs to write in %s: %s\n", files::folder_of(behind).c_str(),
                                      std::strerror(errno)));
    }
    File& copy = archived.file();
    // The save file stays the user's: its owner and group where the system lets them be given
    // (root may; an owner may give a group of its own), and its permissions.
    copy.copy_owner_of(old);
    copy.copy_permissions_of(old);
    for (auto bytes = old.buffered(1); !bytes.empty() && !copy.failed(); bytes = old.buffered(1)) {
        copy.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        old.consume(bytes.size());
    }
    // Read in text mode and written with CR LF line ends, as a text file: a Ctrl-Z ends the copy.
    for (int c = result.get(); c >= 0 && !copy.failed(); c = result.get()) {
        if (c == '\n') copy.put('\r');
        copy.put(static_cast<unsigned char>(c));
    }
    result.close();
    old.close();
    save.close();
    if (!archived.commit()) {
        // Saying "done" here would let the user throw away results that never reached the disk.
        return refuse(console, "archive failed: save file not written in full\n");
    }
    console.write(kArchiveDone);
    console.pause();
    return true;
}

void begin_extract(Console& console, const search::SearchFileNames& names) {
    search::empty_result_files(console, names);
    console.write(kDone);
}

}  // namespace mirdan::command_loop
