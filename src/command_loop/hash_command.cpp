// The H command's rebuild of one sentence index.
#include "command_loop/hash_command.hpp"

#include "command_loop/lists.hpp"
#include "command_loop/status_messages.hpp"
#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "index/index_name.hpp"
#include "index/index_writer.hpp"
#include "terminal/failure_report.hpp"

namespace mirdan::command_loop {

using base::FileName;
using files::AtomicFile;
using files::File;
using files::FileKind;
using files::FileMode;
using terminal::Console;
using terminal::LineEnd;
using terminal::pause_after_failure;
using terminal::report_unable_to_open;

bool rehash_text_file(Console& console, std::string_view text_name) {
    index::IndexName name = index::index_name(text_name);
    File text;
    if (!text.open(text_name, FileMode::read, FileKind::text)) {
        report_unable_to_open(console, text_name, LineEnd::none);
        pause_after_failure(console);
        return false;
    }
    AtomicFile index;
    if (!index.open(name.view(), FileKind::binary)) {
        report_unable_to_open(console, name.view(), LineEnd::none);
        text.close();
        pause_after_failure(console);
        return false;
    }
    index::IndexBuild build = index::index_text_file(text, index, name.view());
    text.close();
    console.write(index::build_notes(build, text_name, name.view()));
    if (!build.index.is_open()) {
        // A failed write has been said in its one line; a written index that will not open
        // again is reported here.
        if (!build.write_failed) report_unable_to_open(console, name.view(), LineEnd::none);
        pause_after_failure(console);
        return false;
    }
    build.index.close();
    console.write(kDone);
    return true;
}

bool hash_command(Console& console, search::SearchState& state) {
    FileName& entry = state.files[static_cast<std::size_t>(state.file_count)];
    file_entry(console, entry);
    return rehash_text_file(console, entry.view());
}

}  // namespace mirdan::command_loop
