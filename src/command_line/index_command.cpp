// mirdan index: every text's sentence index built or refreshed, or (--check) only looked at.
#include <chrono>
#include <optional>

#include "command_line/commands.hpp"
#include "command_line/indexed_text.hpp"
#include "command_line/options.hpp"
#include "command_line/reporter.hpp"
#include "command_line/text_tree.hpp"
#include "system/signals.hpp"
#include "terminal/text_layout.hpp"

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

// Past every char value, so that it cannot meet the 'h' of --help.
enum Key { kCheck = 256 };

const option kIndexOptions[] = {
    {"check", no_argument, nullptr, kCheck},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// Each text that opens falls under one of the three counts; one that does not is complained of and
// left out of them. Three usable, one missing and one stale print "3 up to date, 1 missing, 1
// stale" and end with 1.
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
            // The path is escaped for a terminal only; a pipe or a file gets its bytes as they
            // are, so that a script can use the name.
            out.write((out.is_terminal() ? base::shown_text(path, terminal::locale_charset()) : path) + ": index missing\n");
            break;
        case StoredIndex::untrusted:
            ++stale;
            out.write((out.is_terminal() ? base::shown_text(path, terminal::locale_charset()) : path) + ": index stale\n");
            break;
        }
    }
    out.write(std::to_string(usable) + " up to date, " + std::to_string(missing) + " missing, " +
              std::to_string(stale) + " stale\n");
    // A text that could not be looked at gives 2, even when others are missing or stale.
    if (reporter.troubled()) return static_cast<int>(Status::trouble);
    return static_cast<int>(missing + stale > 0 ? Status::nothing : Status::found);
}

// "indexing N of M texts" on a terminal's standard error, once the job has run longer than a
// moment, each time over the last; wiped at the end.
class Progress {
public:
    Progress(Output& err, std::size_t total, std::chrono::milliseconds after)
        : err_(err), total_(total), after_(after), started_(Clock::now()) {}
    // Flushed at once, so that the line is gone before anything else is written to the terminal.
    ~Progress() {
        if (shown_) {
            err_.write("\r\x1b[K");
            err_.flush();
        }
    }
    void at(std::size_t done) {
        if (!err_.is_terminal()) return;
        const Clock::time_point now = Clock::now();
        // Nothing shows until after_ has passed, then at most one line every 100 ms. With a wait
        // of 500 ms, calls at 300, 600, 650 and 710 ms show only the second and the fourth. last_
        // means something only once shown_ is true.
        if (now - started_ < after_ || (shown_ && now - last_ < std::chrono::milliseconds(100))) return;
        shown_ = true;
        last_ = now;
        // The carriage return and the erase sequence rewrite the line in place. done counts from
        // 0, so the third text, with done 2, reads "indexing 3".
        err_.write("\r\x1b[Kindexing " + std::to_string(done + 1) + " of " + std::to_string(total_) + " texts");
        err_.flush();
    }
    // Before a line of its own is written to the terminal.
    void wipe() {
        // shown_ and last_ stay as they are: the next line still waits out its 100 ms, and the
        // destructor wipes once more.
        if (shown_) err_.write("\r\x1b[K");
    }

private:
    using Clock = std::chrono::steady_clock;
    Output& err_;
    std::size_t total_;
    std::chrono::milliseconds after_;
    // Taken from the steady clock, so a change of the system's time cannot upset the waits.
    Clock::time_point started_;
    Clock::time_point last_;
    bool shown_ = false;
};

}  // namespace

int index_command(const std::vector<std::string>& arguments, Streams& streams) {
    const CommandLine line = read_command_line(arguments, "h", kIndexOptions);
    if (!line.error.empty()) return refuse_command_line("index", line.error, streams);
    bool check = false;
    for (const GivenOption& given : line.options) {
        // Answered before the folders are walked or an index is touched.
        if (given.key == 'h') return answer_help(kIndexHelp, streams);
        if (given.key == kCheck) check = true;
    }
    Output out(streams.out);
    Output err(streams.err);
    Reporter reporter(out, err);
    const std::vector<std::string> texts =
        texts_under(line.operands, [&](std::string_view path, std::string_view reason) { reporter.complain(path, reason); });
    // --check ends here, before the loop that builds.
    if (check) return check_indexes(texts, out, reporter);

    std::size_t built = 0;
    std::size_t kept = 0;
    std::size_t cut = 0;
    // Held in an optional so that reset() can end it before the totals are written, which may go
    // to the same terminal.
    std::optional<Progress> progress(std::in_place, err, texts.size(), streams.surroundings.progress_after);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const std::string& path = texts[t];
        system::check_signals();
        progress->at(t);
        IndexedText text;
        std::string reason;
        // With failure, an index that cannot be kept on disk is a complaint, not one built in
        // memory that would be lost at the end of the run.
        if (!text.open(path, Unstored::failure, reason)) {
            progress->wipe();
            reporter.complain(path, reason);
            continue;
        }
        if (text.source() == IndexSource::built) {
            ++built;
        } else {
            ++kept;
        }
        if (text.cut_at_limit()) {
            // Counted besides built or kept, not instead: five texts may give "2 built, 3 kept, 1
            // cut".
            ++cut;
            progress->wipe();
            reporter.warn(path, limit_note());
        }
    }
    progress.reset();
    out.write(std::to_string(built) + " built, " + std::to_string(kept) + " kept, " + std::to_string(cut) + " cut\n");
    out.flush();
    // One text that failed is enough for status 2, though the others were still indexed.
    return static_cast<int>(reporter.troubled() ? Status::trouble : Status::found);
}

}  // namespace mirdan::command_line
