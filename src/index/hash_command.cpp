// The H command's rebuild of one sentence index and the B command's emptying of the result files.
#include "index/hash_command.hpp"

#include "index/index_name.hpp"
#include "index/index_writer.hpp"
#include "platform/file.hpp"
#include "platform/format.hpp"
#include "platform/program_exit.hpp"

namespace mirdan::index {

namespace {

// The carriage return without a line feed keeps the cursor on this line, so the next output is
// written over it.
constexpr const char* kDone = " done           \r";
constexpr int kBeginExtractFailure = 8;

// Holds the message on screen for three pauses, then drops keys typed meanwhile, so that the
// redrawn menu does not take them as a choice.
void fail_with_pauses(Console& console) {
    for (int i = 0; i < 3; ++i) console.pause();
    console.discard_type_ahead();
}

// fmt must hold exactly one %.*s: the length goes in as its precision, since a string_view need
// not end in NUL.
void report_unopened(Console& console, const char* fmt, std::string_view name) {
    print(console, fmt, static_cast<int>(name.size()), name.data());
}

}  // namespace

bool rehash_text_file(Console& console, std::string_view text_name) {
    IndexName name = index_name(text_name);
    File text;
    // The text is opened first because opening the index for writing empties it: a text that
    // cannot be opened leaves the old index as it was.
    if (!text.open(text_name, FileMode::read, FileKind::text)) {
        report_unopened(console, "unable to open %.*s", text_name);
        fail_with_pauses(console);
        return false;
    }
    File index;
    if (!index.open(name.view(), FileMode::write, FileKind::binary)) {
        report_unopened(console, "unable to open %.*s", name.view());
        text.close();
        fail_with_pauses(console);
        return false;
    }
    File reopened = index_text_file(console, text, index, name.view());
    text.close();
    if (!reopened.is_open()) {
        // A failed write has removed the index and said so; a written index that will not
        // open again is reported here.
        if (file_exists(name.view())) report_unopened(console, "unable to open %.*s", name.view());
        fail_with_pauses(console);
        return false;
    }
    reopened.close();
    console.write(kDone);
    return true;
}

void begin_extract(Console& console, std::string_view result_text, std::string_view previous_result) {
    File file;
    // Opening for writing and closing again is enough to empty or create the file.
    if (!file.open(result_text, FileMode::write, FileKind::text)) {
        report_unopened(console, "unable to open %.*s", result_text);
        throw ProgramExit(kBeginExtractFailure);
    }
    file.close();
    // The first file is already empty by now, and stays so when this one fails.
    if (!file.open(previous_result, FileMode::write, FileKind::text)) {
        report_unopened(console, "unable to oppen %.*s", previous_result);
        throw ProgramExit(kBeginExtractFailure);
    }
    file.close();
    console.write(kDone);
}

}  // namespace mirdan::index
