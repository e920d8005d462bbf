// mirdan index: every text's sentence index built or refreshed, or (--check) only looked at.
#include <optional>

#include "command_line/commands.hpp"
#include "command_line/indexed_text.hpp"
#include "command_line/options.hpp"
#include "command_line/reporter.hpp"
#include "command_line/text_tree.hpp"
#include "system/signals.hpp"

namespace mirdan::command_line {

namespace {

constexpr const char* kIndexHelp =
    "usage: mirdan index [OPTION]... [PATH]...\n"
    "\n"
    "Builds the sentence index of every text that has none, or one its text has changed since,\n"
    "and keeps the others; says how many were built, kept and cut (a text past what an index\n"
    "can hold). A PATH that is a folder is indexed through, passing over hidden entries,\n"
    "MIRDAN's own files and binary files; no PATH indexes the current folder.\n"
    "\n"
    "  --check      build nothing: name each text whose index is missing or stale, and end\n"
    "               with status 1 when there is one\n"
    "  -h, --help   this help\n"
    "\n"
    "Exit status: 0 when every index is there, 1 when --check found one missing or stale, 2 on\n"
    "any error.\n";

enum Key { kCheck = 256 };

const option kIndexOptions[] = {
    {"check", no_argument, nullptr, kCheck},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

int check_indexes(const std::vector<std::string>& texts, Output& out, Reporter& reporter) {
    std::size_t usable = 0;
    std::size_t missing = 0;
    std::size_t stale = 0;
    for (const std::string& path : texts) {
        StoredIndex state = StoredIndex::usable;
        std::string reason;
        if (!stored_index_state(path, state, reason)) {
            reporter.complain(path, reason);
            continue;
        }
        switch (state) {
        case StoredIndex::usable: ++usable; break;
        case StoredIndex::missing:
            ++missing;
            out.write(path + ": index missing\n");
            break;
        case StoredIndex::untrusted:
            ++stale;
            out.write(path + ": index stale\n");
            break;
        }
    }
    out.write(std::to_string(usable) + " up to date, " + std::to_string(missing) + " missing, " +
              std::to_string(stale) + " stale\n");
    if (reporter.troubled()) return static_cast<int>(Status::trouble);
    return static_cast<int>(missing + stale > 0 ? Status::nothing : Status::found);
}

}  // namespace

int index_command(const std::vector<std::string>& arguments, Streams& streams) {
    const CommandLine line = read_command_line(arguments, "h", kIndexOptions);
    if (!line.error.empty()) return refuse_command_line("index", line.error, streams);
    bool check = false;
    for (const GivenOption& given : line.options) {
        if (given.key == 'h') return answer_help(kIndexHelp, streams);
        if (given.key == kCheck) check = true;
    }
    Output out(streams.out);
    Output err(streams.err);
    Reporter reporter(out, err);
    const std::vector<std::string> texts =
        texts_under(line.operands, [&](std::string_view path, std::string_view reason) { reporter.complain(path, reason); });
    if (check) return check_indexes(texts, out, reporter);

    std::size_t built = 0;
    std::size_t kept = 0;
    std::size_t cut = 0;
    for (const std::string& path : texts) {
        system::check_signals();
        IndexedText text;
        std::string reason;
        if (!text.open(path, Unstored::failure, reason)) {
            reporter.complain(path, reason);
            continue;
        }
        if (text.source() == IndexSource::built) {
            ++built;
        } else {
            ++kept;
        }
        if (text.cut_at_limit()) {
            ++cut;
            reporter.warn(path, limit_note());
        }
    }
    out.write(std::to_string(built) + " built, " + std::to_string(kept) + " kept, " + std::to_string(cut) + " cut\n");
    out.flush();
    return static_cast<int>(reporter.troubled() ? Status::trouble : Status::found);
}

}  // namespace mirdan::command_line
