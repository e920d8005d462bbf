// mirdan notes: the reference records of a note file as places an editor can jump to.
#include <cerrno>
#include <cstring>
#include <optional>

#include "base/format.hpp"
#include "command_line/commands.hpp"
#include "command_line/options.hpp"
#include "command_line/reporter.hpp"
#include "command_line/sentence_line.hpp"
#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/character_class.hpp"
#include "index/signature.hpp"
#include "review/note_records.hpp"
#include "search/search_state.hpp"
#include "search/sentence_reader.hpp"
#include "system/signals.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::command_line {

namespace {

constexpr const char* kNotesHelp =
    "usage: mirdan notes [OPTION]... [NOTEFILE]\n"
    "\n"
    "Prints each reference record of the note file (by default $AVE-1T.---, the menu's own) as\n"
    "PATH:LINE:COLUMN:SENTENCE, so that the sentences a search showed open in an editor's list\n"
    "of places. A record whose text is gone, or no longer holds the referenced sentence where\n"
    "the record says, is named on standard error; the others are printed.\n"
    "\n"
    "  --json       one JSON object a line: path, offset, line, column, words, sentence\n"
    "  --color[=WHEN]  colour names and mark words: auto (on a terminal), always or never\n"
    "  -h, --help   this help\n"
    "\n"
    "Exit status: 0 when every record was printed, 1 when the note file holds none, 2 when a\n"
    "record could not be printed or the note file cannot be read.\n";

// Starts above any character value, so that a long option's key cannot collide with a short one
// such as 'h'.
enum Key { kJson = 256, kColour };

const option kNotesOptions[] = {
    {"json", no_argument, nullptr, kJson},
    {"color", optional_argument, nullptr, kColour},
    {"colour", optional_argument, nullptr, kColour},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The text a run of records refers to, kept open while the records name it.
struct ReferencedText {
    // The name as the record gives it; the next record's name is compared with it to decide
    // whether the text can be kept.
    std::string name;
    files::File file;
    files::FileImage image;
    // Empty until an open succeeds, since it is made from the image's bytes; read only once the
    // file is known to be open.
    std::optional<Places> places;
    bool opened = false;
    // errno from a failed open; 0 means that no system error explains the failure, and the message
    // then says "not a regular file".
    int error = 0;
};

// The words of sentence with signature byte: where the sentence holds the referenced word.
// Empty when it holds none, and then the text has changed since the record was written.
std::vector<Span> words_with_signature(const search::SentenceBuffer& sentence, unsigned char byte) {
    // Offsets in the spans are half-open and count from the sentence's start, not the text's. A
    // signature is a single byte that different words can share, so every match is returned, not
    // just the first.
    std::vector<Span> spans;
    const std::string_view text = sentence.view();
    const std::size_t last = text.empty() ? 0 : text.size() - 1;
    for (std::size_t i = 0; i < text.size();) {
        if (!index::is_letter(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && index::is_letter(static_cast<unsigned char>(text[j]))) ++j;
        const std::string_view word = text.substr(i, j - i);
        // The stop word test gets capitals, as it does when an index is built. Stop words have no
        // entry in the index, so one whose signature happens to match cannot be the referenced
        // word.
        std::string upper(word);
        for (char& c : upper) c = static_cast<char>(index::upper_case(static_cast<unsigned char>(c)));
        if ((j < last || sentence.ends_at_period) && index::search_word_signature(word).byte == byte &&
            !index::is_stop_word(upper)) {
            spans.push_back({i, j});
        }
        i = j;
    }
    return spans;
}

// A sentence starts at the text's start or just after a "." that follows a letter.
bool starts_a_sentence(std::span<const unsigned char> text, std::int64_t position) {
    if (position == 0) return true;
    // Turns away negative positions before the unsigned cast, and position 1, which has no room
    // before it for a letter and a period. The size check keeps both reads below inside the text;
    // a position equal to the size passes.
    if (position < 2 || static_cast<std::uint64_t>(position) > text.size()) return false;
    const auto p = static_cast<std::size_t>(position);
    // In "Hi. Yo" position 3 passes, with '.' at 2 and 'i' at 1. In "3. Yo" it fails, as a period
    // after a digit ends no word and so starts no sentence in the index either.
    return text[p - 1] == '.' && index::is_letter(text[p - 2]);
}

}  // namespace

// Each record is checked against the text as it stands now before it is printed; one that fails is
// complained of and the loop goes on. The exit status is settled only after the last flush, where
// trouble outranks the count of printed records.
int notes_command(const std::vector<std::string>& arguments, Streams& streams) {
    const CommandLine line = read_command_line(arguments, "h", kNotesOptions);
    // Comes before any option is acted on, so an unknown option is refused even when -h stands
    // before it.
    if (!line.error.empty()) return refuse_command_line("notes", line.error, streams);
    ColorChoice colour = ColorChoice::automatic;
    bool json = false;
    // Taken in the order given: the last --color wins, and -h answers at once, leaving later
    // values unchecked.
    for (const GivenOption& given : line.options) {
        if (given.key == 'h') return answer_help(kNotesHelp, streams);
        if (given.key == kJson) json = true;
        if (given.key == kColour) {
            if (given.value.empty() || given.value == "auto") {
                colour = ColorChoice::automatic;
            } else if (given.value == "always") {
                colour = ColorChoice::always;
            } else if (given.value == "never") {
                colour = ColorChoice::never;
            } else {
                return refuse_command_line("notes", "--color takes auto, always or never, not '" + given.value + "'",
                                           streams);
            }
        }
    }
    if (line.operands.size() > 1) {
        return refuse_command_line("notes", "one note file at most, not '" + line.operands[1] + "' too", streams);
    }
    const std::string note_name = line.operands.empty() ? std::string(search::kDefaultNoteFileName) : line.operands[0];

    Output out(streams.out);
    Output err(streams.err);
    Reporter reporter(out, err);
    files::File note;
    // Cleared so that an old error number is not reported as the reason for this failure.
    errno = 0;
    if (!note.open(note_name, files::FileMode::read, files::FileKind::text)) {
        reporter.complain(note_name, errno != 0 ? std::strerror(errno) : "not a regular file");
        return static_cast<int>(Status::trouble);
    }
    LineStyle style{streams.surroundings.output_is_terminal, use_colour(colour, streams.surroundings)};
    if (style.escaped) style.charset = terminal::locale_charset();
    ReferencedText text;
    search::SentenceBuffer sentence;
    std::size_t printed = 0;
    review::ReferenceRecord record;
    // The records as the reviewer reads them: one a line, any other line passed over.
    for (review::LineRead line; (line = review::read_reference_line(note, record)) != review::LineRead::end;) {
        if (line == review::LineRead::other) continue;
        system::check_signals();
        const std::string name(record.name.view());
        // Only neighbouring records share an open text: records naming A, A, B, A open A twice and
        // B once.
        if (!text.opened || text.name != name) {
            // Replaces file, image and places together, so that nothing of the previous text is
            // left to be used if this open fails.
            text = ReferencedText{};
            text.name = name;
            errno = 0;
            text.opened = text.file.open(name, files::FileMode::read, files::FileKind::text);
            text.error = errno;
            if (text.opened) {
                text.image = files::FileImage::of(text.file, files::Reading::whole);
                text.places.emplace(text.image.bytes());
            }
            text.opened = true;   // tried: the records after it that name it are told alike
        }
        // The cast to 32 bits keeps a negative position to eight digits: -1 shows as ffffffff.
        const std::string at = base::format("%lx", static_cast<unsigned long>(static_cast<std::uint32_t>(record.position)));
        // Asks the file itself, because opened is also true after an attempt that failed.
        if (!text.file.is_open()) {
            reporter.complain(name, "gone, the reference at " + at + " cannot be shown: " +
                                        (text.error != 0 ? std::strerror(text.error) : "not a regular file"));
            continue;
        }
        const std::span<const unsigned char> bytes = text.image.bytes();
        // Stays empty both when the position starts no sentence and when the sentence lacks the
        // word, so one test below covers both cases.
        std::vector<Span> marks;
        if (record.position >= 0 && starts_a_sentence(bytes, record.position)) {
            search::read_sentence(bytes, record.position, sentence);
            marks = words_with_signature(sentence, static_cast<unsigned char>(record.signature));
        }
        if (marks.empty()) {
            reporter.complain(name, "changed since the reference at " + at + " was written: no sentence there holds its word");
            continue;
        }
        // The sentence is a view into the buffer that the next record's read fills again, so the
        // line has to be made before the loop goes round.
        FoundSentence found{name, record.position, text.places->first_non_blank(static_cast<std::size_t>(record.position)),
                            sentence.view(), {}, marks};
        out.write(json ? sentence_json(found) : sentence_line(found, style));
        ++printed;
        // Output is buffered, so a failure may show only many records after the one that met it;
        // the flush after the loop finds what is left.
        if (out.error() != 0) break;
    }
    out.flush();
    // A closed pipe, as when the reader has seen enough, is no complaint: the status then follows
    // the printed count.
    if (out.error() != 0 && out.error() != EPIPE) {
        reporter.complain(std::string("write error: ") + std::strerror(out.error()));
    }
    if (reporter.troubled()) return static_cast<int>(Status::trouble);
    return static_cast<int>(printed > 0 ? Status::found : Status::nothing);
}

}  // namespace mirdan::command_line
