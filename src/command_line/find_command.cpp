// mirdan find: the sentences of texts that hold any of the words, one line each.
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

#include "command_line/commands.hpp"
#include "command_line/indexed_text.hpp"
#include "command_line/json.hpp"
#include "command_line/options.hpp"
#include "command_line/ordered_work.hpp"
#include "command_line/reporter.hpp"
#include "command_line/sentence_finder.hpp"
#include "command_line/sentence_line.hpp"
#include "command_line/text_tree.hpp"
#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/index_format.hpp"
#include "system/signals.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::command_line {

namespace {

constexpr const char* kFindHelp =
    "usage: mirdan find [OPTION]... WORD [PATH]...\n"
    "       mirdan find [OPTION]... -e WORD... [PATH]...\n"
    "       mirdan find [OPTION]... --cross FILE [PATH]...\n"
    "\n"
    "Prints every sentence of the texts that holds one of the words, as PATH:LINE:COLUMN:SENTENCE,\n"
    "each sentence once, in text order, files in the order given. A PATH that is a folder is\n"
    "searched through, passing over hidden entries, MIRDAN's own files and binary files; no PATH\n"
    "searches the current folder. Each text's sentence index is used, or built beside it, as the\n"
    "menu's search does; where none can be written, one is kept in memory for the run.\n"
    "\n"
    "  -e, --word=WORD       a word to find (may be given many times)\n"
    "  -f, --file=FILE       the words of FILE, one a line\n"
    "      --cross=FILE      the words of FILE's sentences, as the menu's cross search takes them\n"
    "      --candidates      every sentence that holds a word's signature, as the menu shows them,\n"
    "                        not only those that hold the word itself\n"
    "  -c, --count           the number of sentences found in each text\n"
    "  -l, --files-with-matches  the texts with a sentence found, one a line\n"
    "      --json            one JSON object a line: path, offset, line, column, words, sentence\n"
    "      --color[=WHEN]    colour names and mark words: auto (on a terminal), always or never\n"
    "  -h, --help            this help\n"
    "\n"
    "Only the letters A to Z form words, in any case; the common words that no index holds\n"
    "(THE, AND, ...) are found nowhere. Exit status: 0 when a sentence was found, 1 when none\n"
    "was, 2 on any error.\n";

// Keys start at 256, past every value a char can have, so that options without a short letter
// share one switch with 'e' or 'c' and never clash with them.
enum Key { kJson = 256, kCandidates, kColour, kCross };

// Two names with one key are one option to read_find_line, as --word and --regexp are. An optional
// value must be joined to its name: in "--color always" the second word is an operand. The entry
// of nulls ends the table for getopt_long.
const option kFindOptions[] = {
    {"word", required_argument, nullptr, 'e'},
    {"regexp", required_argument, nullptr, 'e'},
    {"file", required_argument, nullptr, 'f'},
    {"count", no_argument, nullptr, 'c'},
    {"files-with-matches", no_argument, nullptr, 'l'},
    {"json", no_argument, nullptr, kJson},
    {"candidates", no_argument, nullptr, kCandidates},
    {"color", optional_argument, nullptr, kColour},
    {"colour", optional_argument, nullptr, kColour},
    {"cross", required_argument, nullptr, kCross},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

enum class Shape { lines, counts, names };

// Filled by read_find_line before any worker starts and only read after that, which lets the
// workers share it by reference without a lock.
struct FindRun {
    SearchWords words;
    Match match = Match::words;
    Shape shape = Shape::lines;
    bool json = false;
    ColorChoice colour = ColorChoice::automatic;
    std::vector<std::string> paths;
};

}  // namespace

// The shift by 20 turns bytes into whole MiB, rounding down: a limit of 67108864 bytes would read
// as 64 MiB. It stands outside the unnamed namespaces because the index command gives the same
// note.
std::string limit_note() {
    return std::to_string(index::kOffsetLimit >> 20) + " MiB of it searched, the most its index can hold";
}

namespace {

// An error of 0 means that the open was refused though no system call failed. That holds only if
// the caller set errno to 0 before opening.
std::string reason_of(int error) { return error != 0 ? std::strerror(error) : "not a regular file"; }

// The words of a file of words, one a line; blank lines are passed over.
bool read_word_file(const std::string& name, SearchWords& words, std::string& reason) {
    files::File file;
    // Cleared first, since a call that succeeds need not reset errno, and a value left from
    // earlier work would be given as the reason.
    errno = 0;
    if (!file.open(name, files::FileMode::read, files::FileKind::text)) {
        reason = reason_of(errno);
        return false;
    }
    std::string line;
    // The end of the file closes a line just as a line feed does, so a last word without one still
    // counts: "cat", an empty line and an unended "dog" add two words.
    for (int c;;) {
        c = file.get();
        if (c == '\n' || c < 0) {
            if (!line.empty()) words.add(line);
            line.clear();
            if (c < 0) break;
        } else {
            line += static_cast<char>(c);
        }
    }
    return true;
}

bool read_cross_file(const std::string& name, SearchWords& words, std::string& reason) {
    files::File file;
    errno = 0;
    if (!file.open(name, files::FileMode::read, files::FileKind::binary)) {
        reason = reason_of(errno);
        return false;
    }
    // add_text_words is given all the bytes at once, where read_word_file goes character by
    // character and makes each line one word.
    files::FileImage image = files::FileImage::of(file, files::Reading::whole);
    add_text_words(image.bytes(), words);
    return true;
}

// Reads the command line into run; a status when the command ends there.
std::optional<int> read_find_line(const std::vector<std::string>& arguments, Streams& streams, FindRun& run,
                                  Reporter& reporter) {
    // A fault in the command line is told before any option is acted on, so it outranks even
    // --help.
    const CommandLine line = read_command_line(arguments, "e:f:clh", kFindOptions);
    if (!line.error.empty()) return refuse_command_line("find", line.error, streams);
    // Set by -e or -f, even when the file of words turns out empty. It decides whether the first
    // operand is a word or already a path.
    bool words_given = false;
    std::optional<std::string> cross;
    // Options act in the order given: --help after an empty -e or an unreadable -f is never
    // reached.
    for (const GivenOption& given : line.options) {
        switch (given.key) {
        case 'h': return answer_help(kFindHelp, streams);
        case 'e':
            if (given.value.empty()) return refuse_command_line("find", "an empty word finds nothing", streams);
            run.words.add(given.value);
            words_given = true;
            break;
        case 'f': {
            std::string reason;
            if (!read_word_file(given.value, run.words, reason)) {
                // The command line itself could be read, so this is told as a complaint about the
                // file, without the pointer to --help.
                reporter.complain(given.value, reason);
                return static_cast<int>(Status::trouble);
            }
            words_given = true;
            break;
        }
        // -l wins over -c in either order: with "-l -c" the shape stays names here, and with "-c
        // -l" the next case replaces counts.
        case 'c': run.shape = run.shape == Shape::names ? Shape::names : Shape::counts; break;
        case 'l': run.shape = Shape::names; break;
        case kJson: run.json = true; break;
        case kCandidates: run.match = Match::candidates; break;
        // Only remembered here and read after the loop, so that a clash with -e or -f is seen
        // whichever came first. Of several --cross options the last one counts.
        case kCross: cross = given.value; break;
        case kColour:
            if (given.value.empty() || given.value == "auto") {
                run.colour = ColorChoice::automatic;
            } else if (given.value == "always") {
                run.colour = ColorChoice::always;
            } else if (given.value == "never") {
                run.colour = ColorChoice::never;
            } else {
                return refuse_command_line("find", "--color takes auto, always or never, not '" + given.value + "'",
                                           streams);
            }
            break;
        default: break;
        }
    }
    run.paths = line.operands;
    if (cross) {
        if (words_given) return refuse_command_line("find", "--cross finds the words of its file, not words given", streams);
        std::string reason;
        if (!read_cross_file(*cross, run.words, reason)) {
            reporter.complain(*cross, reason);
            return static_cast<int>(Status::trouble);
        }
        // With --cross every operand stays a path; none is taken as the word.
        return std::nullopt;
    }
    // Without -e or -f the first operand is the word: "cat a.txt b.txt" searches two texts for
    // cat, and "cat" alone leaves no path. The list must be known to hold something before front()
    // is called.
    if (!words_given) {
        if (run.paths.empty()) return refuse_command_line("find", "no word to find", streams);
        if (run.paths.front().empty()) return refuse_command_line("find", "an empty word finds nothing", streams);
        run.words.add(run.paths.front());
        run.paths.erase(run.paths.begin());
    }
    return std::nullopt;
}

std::string count_line(std::string_view path, std::size_t count, const FindRun& run, const LineStyle& style) {
    if (run.json) return "{\"path\":" + json_data(path) + ",\"count\":" + std::to_string(count) + "}\n";
    return shown_path(path, style) + ":" + std::to_string(count) + "\n";
}

std::string name_line(std::string_view path, const FindRun& run, const LineStyle& style) {
    if (run.json) return "{\"path\":" + json_data(path) + "}\n";
    return shown_path(path, style) + "\n";
}

// The lines of one text, its count line or its name, through emit; the number of sentences
// found.
std::size_t find_in_text(const FindRun& run, const LineStyle& style, const std::string& path, IndexedText& text,
                         const OrderedWork::Checkpoint& checkpoint, const OrderedWork::Emit& emit) {
    const std::span<const unsigned char> bytes = text.text_bytes();
    Places places(bytes);
    std::size_t count = 0;
    find_sentences(
        run.words, run.match, text,
        [&](const FoundHit& hit, const search::SentenceBuffer& sentence) {
            // Counted before the shape is looked at, so that a text searched only for its name
            // still ends with a count of 1.
            ++count;
            // False ends the search of this text: one sentence is enough to print its name.
            if (run.shape == Shape::names) return false;
            if (run.shape == Shape::counts) return true;
            FoundSentence found{path, hit.offset, places.first_non_blank(static_cast<std::size_t>(hit.offset)),
                                sentence.view(), {}, hit.marks};
            // The hit holds positions in run.words; given() turns each back into a word for the
            // line.
            for (std::size_t word : hit.words) found.words.push_back(run.words.given(word));
            // The result of emit is handed on, so output that can no longer be written stops the
            // search too.
            return emit(run.json ? sentence_json(found) : sentence_line(found, style));
        },
        checkpoint);
    // A text with nothing found still gets its count line, with 0, while the name line below needs
    // at least one sentence.
    if (run.shape == Shape::counts) emit(count_line(path, count, run, style));
    if (run.shape == Shape::names && count > 0) emit(name_line(path, run, style));
    return count;
}

// A text on its way: opened (its index found or built) by the writing thread, searched by a
// worker, its lines written at its turn.
struct TextEntry {
    std::string path;
    IndexedText text;
    bool opened = false;
    std::string reason;
    // Written by the worker that searches the text. The writing thread reads it only once
    // finish_oldest has returned true; until then the worker may still be changing it.
    std::size_t count = 0;
};

// Opens the entry's text; what is wrong with it is said at its turn.
void open_entry(TextEntry& entry) {
    // With in_memory, a text in a folder that takes no index is still searched; the index command
    // asks for failure instead.
    entry.opened = entry.text.open(entry.path, Unstored::in_memory, entry.reason);
    if (entry.opened) entry.text.text_bytes();   // mapped here: workers map nothing
}

// What is said of a text before its lines; false when it has none.
bool say_before(TextEntry& entry, Reporter& reporter) {
    // A text that did not open is done with after its complaint. One cut at the limit is only
    // warned about, and its lines follow.
    if (!entry.opened) {
        reporter.complain(entry.path, entry.reason);
        return false;
    }
    if (entry.text.cut_at_limit()) reporter.warn(entry.path, limit_note());
    return true;
}

}  // namespace

// Reads the command line, warns of words that cannot match, lists the texts, then searches them on
// this thread or with workers. Either way this thread alone opens texts, reports and writes, so
// the output keeps the order of the texts.
int find_command(const std::vector<std::string>& arguments, Streams& streams) {
    Output out(streams.out);
    Output err(streams.err);
    Reporter reporter(out, err);
    FindRun run;
    if (std::optional<int> ended = read_find_line(arguments, streams, run, reporter)) return *ended;

    // With --candidates a signature is enough, so these warnings are given only when the word
    // itself must match. A word warned about stays in the list, and the search goes on with the
    // others.
    if (run.match == Match::words) {
        for (std::size_t w = 0; w < run.words.size(); ++w) {
            switch (word_fault(run.words.given(w))) {
            case WordFault::none: break;
            case WordFault::not_letters:
                reporter.warn(run.words.given(w), "only the letters A to Z form words: it matches none");
                break;
            case WordFault::stop_word:
                reporter.warn(run.words.given(w), "a common word that no index holds: it matches none");
                break;
            }
        }
    }

    LineStyle style{streams.surroundings.output_is_terminal, use_colour(run.colour, streams.surroundings)};
    // The charset is needed only where bytes are escaped, so the locale is asked only then.
    if (style.escaped) style.charset = terminal::locale_charset();
    // A path that cannot be taken is complained of and the rest are still searched; the complaint
    // shows in the status at the end.
    const std::vector<std::string> texts =
        texts_under(run.paths, [&](std::string_view path, std::string_view reason) { reporter.complain(path, reason); });
    bool found_any = false;
    // False once the output has failed. It travels back through emit and ends the search that was
    // producing lines.
    const OrderedWork::Emit write = [&](std::string_view bytes) {
        out.write(bytes);
        return out.error() == 0;
    };
    const OrderedWork::Checkpoint check_signals = [] { system::check_signals(); };
    // No more workers than texts: 8 allowed and 3 texts make 3. With none allowed, or no text at
    // all, the plain loop runs on this thread.
    const std::size_t workers = std::min(streams.surroundings.workers, texts.size());
    if (workers == 0) {
        for (const std::string& path : texts) {
            system::check_signals();
            TextEntry entry;
            entry.path = path;
            open_entry(entry);
            if (!say_before(entry, reporter)) continue;
            // The search stands on the left of the ||, since on the right it would be skipped for
            // every text after the first one with a hit.
            found_any = find_in_text(run, style, path, entry.text, check_signals, write) > 0 || found_any;
            if (out.error() != 0) break;
        }
    } else {
        // A few texts ahead of the one being written: each holds its images and its walk's tables.
        const std::size_t ahead = workers + 1;
        // The entries outlive the workers, which are ended first.
        std::deque<std::unique_ptr<TextEntry>> entries;
        OrderedWork work(workers);
        std::size_t next = 0;
        bool writing = true;
        // Each round either opens one more text or finishes the oldest. With 4 workers and 10
        // texts, five are opened, the first is written and dropped, then the sixth is opened, and
        // so on until both the list and the queue are empty.
        while (writing && (next < texts.size() || !entries.empty())) {
            if (next < texts.size() && entries.size() < ahead) {
                system::check_signals();
                auto entry = std::make_unique<TextEntry>();
                entry->path = texts[next++];
                open_entry(*entry);
                // A text that did not open gets no job but keeps its place in entries, so its
                // complaint comes at its turn.
                if (entry->opened) {
                    // The worker gets a plain pointer because the unique_ptr is moved into the
                    // deque below; the entry itself stays where it is.
                    TextEntry* searched = entry.get();
                    work.submit([&run, &style, searched](const OrderedWork::Emit& emit, const OrderedWork::Checkpoint& checkpoint) {
                        searched->count = find_in_text(run, style, searched->path, searched->text, checkpoint, emit);
                    });
                }
                entries.push_back(std::move(entry));
                continue;
            }
            TextEntry& oldest = *entries.front();
            if (say_before(oldest, reporter)) {
                // Jobs are submitted in the order of entries and finished only for texts that
                // opened, so the oldest job is the one of the front entry.
                writing = work.finish_oldest(write, check_signals);
                // A write that failed was of a sentence found; the count of a text whose
                // writing stopped is still the worker's.
                found_any = found_any || !writing || oldest.count > 0;
            }
            // A text whose writing stopped may still be searched: it goes with the workers.
            if (writing) entries.pop_front();
        }
    }
    // Flushed before the error is looked at, since a failure may show only when the last bytes go
    // out. EPIPE means that the reader of a pipe has gone, which is no cause for complaint.
    out.flush();
    if (out.error() != 0 && out.error() != EPIPE) {
        reporter.complain(std::string("write error: ") + std::strerror(out.error()));
    }
    // Trouble outranks success: sentences found in one text and another that could not be opened
    // give 2.
    if (reporter.troubled()) return static_cast<int>(Status::trouble);
    return static_cast<int>(found_any ? Status::found : Status::nothing);
}

}  // namespace mirdan::command_line
