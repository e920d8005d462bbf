// Opening, mending, closing, rotating and emptying the search's result files.
#include "search/result_files.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/format.hpp"
#include "base/program_exit.hpp"
#include "files/atomic_file.hpp"
#include "files/line_records.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/print.hpp"

namespace mirdan::search {

using base::ExitStatus;
using base::ProgramExit;
using base::format;
using files::AtomicFile;
using files::File;
using files::FileKind;
using files::FileMode;
using files::Links;
using files::ends_in_line_end;
using files::find_file;
using files::remove_file;
using files::rename_file;
using files::same_entry;
using terminal::Console;
using terminal::LineEnd;
using terminal::print;
using terminal::report_unable_to_open;

namespace {

File open_for_appending(Console& console, std::string_view name, Links links, const char* message,
                        ExitStatus status) {
    File file;
    if (!file.open(name, FileMode::append, FileKind::text, links)) {
        if (links == Links::refused && errno == ELOOP) {
            print(console, "%.*s is a symbolic link: not written\n", static_cast<int>(name.size()),
                  name.data());
        } else {
            console.write(message);
        }
        throw ProgramExit(status);
    }
    return file;
}

}  // namespace

File open_result_stream(Console& console, std::string_view name) {
    // What a killed search or a full disk left is kept, as sentences a user may still want;
    // a last line left without its line end gets one before the new text.
    bool unended = !ends_in_line_end(name);
    File result = open_for_appending(console, name, Links::refused, "unable to open save file\n",
                                     ExitStatus::result_stream_unopened);
    if (unended) result.write("\n");
    return result;
}

File open_note_stream(Console& console, std::string_view name) {
    // Every record reaches the file whole, or what a failed write left of it is cut off at
    // once: so whatever follows the last line end now was not left by a write this program
    // saw fail (a kill, another program, or the user's own text in a note file named with N)
    // and is never removed. It only gets a line end, so that the new records start on lines
    // of their own.
    bool unended = !ends_in_line_end(name);
    File note = open_for_appending(console, name, Links::followed, "unable to open note file\n",
                                   ExitStatus::note_stream_unopened);
    note.keep_records_whole();
    if (unended) note.write("\n");
    return note;
}

bool close_search_stream(Console& console, File& stream, std::string_view name, Closing closing,
                         std::string_view kept) {
    bool whole = closing == Closing::on_disk ? stream.sync() : true;
    whole = stream.close() && whole;
    if (whole) return true;
    print(console, "unable to write %.*s: results not complete\n", static_cast<int>(name.size()),
          name.data());
    console.write(kept);
    console.pause();
    return false;
}

void finish_killed_rotation(const SearchFileNames& names) {
    // The two names are one entry (hard links of one file), never a link that leads from one
    // to the other: that is some other program's, and the renames below do not touch it.
    if (same_entry(names.result_text.view(), names.previous_result.view())) {
        remove_file(names.result_text.view());
        rename_file(names.temporary_result.view(), names.result_text.view());
    }
    if (same_entry(names.temporary_result.view(), names.result_text.view())) {
        remove_file(names.temporary_result.view());
    }
}

bool rotate_result_files(Console& console, const SearchFileNames& names) {
    const char* last = names.previous_result.c_str();
    const char* result = names.result_text.c_str();
    const char* temporary = names.temporary_result.c_str();
    auto failed = [&](const std::string& step, int error, const std::string& left) {
        print(console, "%s: %s; %s\n", step.c_str(), std::strerror(error), left.c_str());
        console.pause();
        return false;
    };
    const std::string kept = format("%s kept, the new result is in %s", result, temporary);
    // A name that another program removed in the meantime is no failure: it is gone, as the
    // step wanted.
    if (!find_file(last).empty() && !remove_file(last) && errno != ENOENT) {
        return failed(format("%s not removed", last), errno, kept);
    }
    const bool moved = !find_file(result).empty();
    if (moved && !rename_file(result, last)) {
        return failed(format("%s not renamed to %s", result, last), errno, kept);
    }
    if (!rename_file(temporary, result)) {
        return failed(format("%s not renamed to %s", temporary, result), errno,
                      moved ? format("%s is now %s, the new result is in %s", result, last, temporary)
                            : format("the new result is in %s", temporary));
    }
    return true;
}

void empty_result_files(Console& console, const SearchFileNames& names) {
    // Each is replaced by a new empty file: emptying it in place would empty whatever the
    // name led to.
    auto replace_by_empty = [](std::string_view name) {
        AtomicFile empty;
        return empty.open(name, FileKind::text) && empty.commit();
    };
    if (!replace_by_empty(names.result_text.view())) {
        report_unable_to_open(console, names.result_text.view(), LineEnd::none);
        throw ProgramExit(ExitStatus::result_file_uncreatable);
    }
    if (!replace_by_empty(names.previous_result.view())) {
        // "oppen" is the system's own message for this failure, spelt as it always was.
        print(console, "unable to oppen %.*s", static_cast<int>(names.previous_result.size()),
              names.previous_result.c_str());
        throw ProgramExit(ExitStatus::result_file_uncreatable);
    }
}

}  // namespace mirdan::search
