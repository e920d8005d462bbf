// Opening the files a search works on; every fatal exit of those opens is written here, and
// the one report of a stream that lost writes.
#include "search/search_files.hpp"

#include "index/index_writer.hpp"
#include "platform/format.hpp"
#include "platform/program_exit.hpp"

namespace mirdan::search {

void unable_to_open(Console& console, std::string_view name, int status) {
    print(console, "unable to open %.*s", static_cast<int>(name.size()), name.data());
    throw ProgramExit(status);
}

namespace {

File open_for_appending(Console& console, std::string_view name, const char* message, int status) {
    File file;
    if (!file.open(name, FileMode::append, FileKind::text)) {
        console.write(message);
        throw ProgramExit(status);
    }
    return file;
}

}  // namespace

File open_result_stream(Console& console, std::string_view name) {
    return open_for_appending(console, name, "unable to open save file\n", 6);
}

File open_note_stream(Console& console, std::string_view name) {
    return open_for_appending(console, name, "unable to open note file\n", 7);
}

File open_listed_file(Console& console, std::string_view name, int status) {
    File text;
    if (!text.open(name, FileMode::read, FileKind::text)) unable_to_open(console, name, status);
    return text;
}

File open_sentence_index(Console& console, File& text, std::string_view index_name) {
    File index;
    if (index.open(index_name, FileMode::read, FileKind::binary)) return index;
    File created;
    if (!created.open(index_name, FileMode::write, FileKind::binary)) {
        unable_to_open(console, index_name, -2);
    }
    index = index::index_text_file(console, text, created, index_name);
    // An index that could not be written (a full disk) or reopened cannot be searched:
    // going on without it would quietly find nothing. A failed write has removed the index
    // and said so in its one line; a written index that will not open again is reported here.
    if (!index.is_open()) {
        if (file_exists(index_name)) unable_to_open(console, index_name, -2);
        throw ProgramExit(-2);
    }
    return index;
}

void close_search_stream(Console& console, File& stream, std::string_view name) {
    if (stream.close()) return;
    print(console, "unable to write %.*s: results not complete\n", static_cast<int>(name.size()),
          name.data());
    console.pause();
}

}  // namespace mirdan::search
