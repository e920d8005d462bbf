// The H command's rebuild of one sentence index.
#include "command_loop/hash_command.hpp"

#include "command_loop/entry_prompts.hpp"
#include "command_loop/status_messages.hpp"
#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "index/index_name.hpp"
#include "index/index_writer.hpp"
#include "index/sentence_index.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/text_layout.hpp"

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
    index::SentenceIndex sentence_index(text_name);
    File text;
    if (!text.open(text_name, FileMode::read, FileKind::text)) {
        report_unable_to_open(console, text_name, LineEnd::none);
        pause_after_failure(console);
        return false;
    }
    // The file entry has said why a text by its index's own name is refused.
    if (index::is_own_index_name(text_name)) return false;
    if (!sentence_index.create()) {
        report_unable_to_open(console, sentence_index.name().view(), LineEnd::none);
        text.close();
        pause_after_failure(console);
        return false;
    }
    // An index only in memory would be thrown away at once: H says why none is kept, and the
    // old index stays as it was.
    if (sentence_index.kept_in_memory()) {
        text.close();
        console.write(sentence_index.notes(index::IndexBuild()));
        pause_after_failure(console);
        return false;
    }
    index::IndexBuild build = sentence_index.build(text, index::Keeping::on_disk_only);
    text.close();
    terminal::write_text(console, sentence_index.notes(build));
    if (!build.index.is_open()) {
        // A failed write has been said in its one line; a written index that will not open
        // again is reported here. The old index stays as it was.
        if (!build.write_failed) report_unable_to_open(console, sentence_index.name().view(), LineEnd::none);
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
