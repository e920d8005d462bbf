// The hit review: display, reference record, decision and the result text entry of the hits
// the searches hand on; it reads nothing of the text itself. It never opens, closes or moves
// the note and result streams. A search reviews thousands of hits a second, so each hit's
// console bytes are gathered and written in one piece, its lines are broken once for the
// screen and the result text, and its result entry is built whole with its line ends as
// stored.
#include "search/hit_review.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "base/format.hpp"
#include "base/shown_text.hpp"
#include "review/note_records.hpp"
#include "review/note_reviewer.hpp"
#include "search/hit_marks.hpp"
#include "terminal/screen.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::search {

using base::LineBuilder;
using files::File;
using terminal::Console;
namespace screen = terminal::screen;

namespace {

constexpr std::size_t kWrapColumn = 65;

// Calls line(run, broken) for each line of bytes by the wrapping rule, broken when a line
// feed follows the run. A break follows the first space whose column is past kWrapColumn; the
// first byte of the first line is column 0, of every later line 1.
template <typename Line>
void for_each_line(std::string_view bytes, Line line) {
    std::size_t start = 0;         // first byte of the current line
    std::size_t start_column = 0;  // its column
    for (;;) {
        std::size_t from = start + kWrapColumn + 1 - start_column;   // first byte past the column
        if (from >= bytes.size()) break;
        std::size_t space = bytes.find(' ', from);
        if (space == std::string_view::npos) break;
        line(bytes.substr(start, space + 1 - start), true);
        start = space + 1;
        start_column = 1;
    }
    line(bytes.substr(start), false);
}

// The lines of a sentence of the sentence buffer. A broken first line holds 67 bytes or more
// and every later broken one 66, so 501 bytes break at most 7 times.
// They are kept as the places where they end, which a hit leaves unset past its own lines: a
// table of views would be cleared for every hit, at a cost that shows.
struct SentenceLines {
    static constexpr std::size_t kMost = 8;
    std::string_view sentence;
    std::array<std::uint16_t, kMost> ends;   // line i ends where line i + 1 starts
    std::size_t count = 0;   // all but the last are followed by a line feed
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends[i - 1];
        return sentence.substr(start, ends[i] - start);
    }
};
static_assert(67 + (SentenceLines::kMost - 1) * 66 > SentenceBuffer::kLimit + 1);

void break_lines(std::string_view sentence, SentenceLines& out) {
    out.sentence = sentence;
    out.count = 0;
    for_each_line(sentence, [&](std::string_view run, bool) {
        out.ends[out.count++] = static_cast<std::uint16_t>(run.data() + run.size() - sentence.data());
    });
}

// The console bytes of one hit, gathered in one buffer and written in one piece. Bytes that
// would not fit send what is gathered ahead of them, so any length goes out whole and in order.
class ConsolePiece {
public:
    explicit ConsolePiece(Console& console) : console_(console) {}
    ConsolePiece(const ConsolePiece&) = delete;
    ConsolePiece& operator=(const ConsolePiece&) = delete;

    void add(std::string_view bytes) {
        if (bytes.empty()) return;   // an empty view may have no bytes to point at
        if (bytes.size() > kCapacity - length_) {
            add_long(bytes);
            return;
        }
        std::memcpy(buffer_.data() + length_, bytes.data(), bytes.size());
        length_ += bytes.size();
    }
    // As "%lx" writes a position: lower-case digits, no leading zeros.
    void add_hex(std::uint32_t value) {
        make_room(8);
        const int digits = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
        char* at = buffer_.data() + length_ + digits;
        do {
            *--at = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value != 0);
        length_ += static_cast<std::size_t>(digits);
    }
    // As "%d" writes a slot number.
    void add_decimal(std::uint16_t value) {
        char digits[5];
        std::size_t n = 0;
        do {
            digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
            value = static_cast<std::uint16_t>(value / 10);
        } while (value != 0);
        add(std::string_view(digits + sizeof digits - n, n));
    }
    void write() {
        if (length_ > 0) console_.write(std::string_view(buffer_.data(), length_));
        length_ = 0;
    }

private:
    // The most one hit gathers: its lead, the line with the name, the sentence with its line
    // feeds and the marks of up to 250 words, the colours.
    static constexpr std::size_t kCapacity = 4096;

    void make_room(std::size_t n) {
        if (n > kCapacity - length_) write();
    }
    void add_long(std::string_view bytes) {
        write();
        if (bytes.size() > kCapacity) {
            console_.write(bytes);
            return;
        }
        std::memcpy(buffer_.data(), bytes.data(), bytes.size());
        length_ = bytes.size();
    }

    Console& console_;
    std::array<char, kCapacity> buffer_;   // only the gathered bytes are ever read
    std::size_t length_ = 0;
};

// The same gathering into a buffer of a fixed size, for a hit made ahead. Bytes past its end
// are not written: the piece is then spoilt.
class BufferPiece {
public:
    BufferPiece(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void add(std::string_view bytes) {
        if (bytes.empty()) return;
        if (bytes.size() > capacity_ - length_) {
            spoilt_ = true;
            return;
        }
        std::memcpy(out_ + length_, bytes.data(), bytes.size());
        length_ += bytes.size();
    }
    void add_hex(std::uint32_t value) {
        char digits[8];
        std::size_t n = 0;
        do {
            digits[sizeof digits - 1 - n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value != 0);
        add(std::string_view(digits + sizeof digits - n, n));
    }
    std::size_t length() const { return length_; }
    bool spoilt() const { return spoilt_; }

private:
    char* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool spoilt_ = false;
};

// A hit's console bytes after its lead on a console without a text screen: the line with the
// name and the position, the sentence broken into lines (its words marked where the console
// marks them), the colours.
template <typename Piece>
void add_plain_hit(Piece& piece, const Hit& hit, const SentenceLines& lines, bool marks_words) {
    if (hit.position >= 0) {
        piece.add("\nin file ");
        piece.add(hit.listed_name);
        piece.add(" at position ");
        piece.add_hex(static_cast<std::uint32_t>(hit.position));
        piece.add("\n");
    }
    piece.add(screen::white);
    if (marks_words) {
        WordMarks marks;
        mark_words(hit.sentence, hit.ends_at_period, hit.pair, marks);
        std::size_t next = 0;
        for (std::size_t i = 0; i < lines.count; ++i) {
            add_marked(piece, hit.sentence, lines[i], marks, next);
            if (i + 1 < lines.count) piece.add("\n");
        }
    } else {
        for (std::size_t i = 0; i < lines.count; ++i) {
            piece.add(lines[i]);
            if (i + 1 < lines.count) piece.add("\n");
        }
    }
    piece.add(screen::magenta);
}

// The line, with the words of marks from next on that fall inside it between screen::bold and
// screen::normal_intensity. A word holds no space, and lines break only after a space: a
// marked word never spans a break.
template <typename Piece>
void add_marked(Piece& piece, std::string_view sentence, std::string_view line,
                const WordMarks& marks, std::size_t& next) {
    const std::size_t from = static_cast<std::size_t>(line.data() - sentence.data());
    const std::size_t to = from + line.size();
    std::size_t at = from;
    for (; next < marks.count && marks.spans[next].start < to; ++next) {
        const WordMarks::Span& span = marks.spans[next];
        piece.add(sentence.substr(at, span.start - at));
        piece.add(screen::bold);
        piece.add(sentence.substr(span.start, span.end - span.start));
        piece.add(screen::normal_intensity);
        at = span.end;
    }
    piece.add(sentence.substr(at, to - at));
}

// The sentence's result text entry as a text file stores it: its lines, each break and the
// line end as CR LF.
std::string_view result_entry(const SentenceLines& lines, std::span<char> out) {
    char* at = out.data();
    for (std::size_t i = 0; i < lines.count; ++i) {
        const std::string_view line = lines[i];
        std::memcpy(at, line.data(), line.size());
        at += line.size();
        std::memcpy(at, "\r\n", 2);
        at += 2;
    }
    return std::string_view(out.data(), static_cast<std::size_t>(at - out.data()));
}

// A sentence as a terminal shows it: escaped, in display columns, broken by the wrapping rule
// counted in columns and where the terminal is narrower, the hit's words in bold. A sentence cut
// at its 500th byte is shown without a character that the cut left in part.
std::string shown_sentence(Console& console, const terminal::TextScreen& screen, std::string_view sentence,
                           bool ends_at_period, index::Signature pair) {
    std::string_view shown = sentence;
    std::array<char, SentenceBuffer::kLimit + 1> whole;
    if (!ends_at_period && shown.size() == SentenceBuffer::kLimit + 1 && screen.charset == base::Charset::utf8) {
        const std::size_t kept = SentenceBuffer::kLimit - base::cut_character_tail(shown.substr(0, SentenceBuffer::kLimit));
        std::memcpy(whole.data(), shown.data(), kept);
        whole[kept] = '.';
        shown = std::string_view(whole.data(), kept + 1);
    }
    WordMarks marks;
    std::array<terminal::TextMark, WordMarks{}.spans.size()> spans;
    std::size_t count = 0;
    if (console.marks_words()) {
        mark_words(sentence, ends_at_period, pair, marks);
        for (; count < marks.count; ++count) spans[count] = {marks.spans[count].start, marks.spans[count].end};
    }
    std::string out;
    terminal::lay_out_text(shown, screen, terminal::DesignWrap::hit_review,
                           std::span<const terminal::TextMark>(spans.data(), count), out);
    return out;
}

Decision ask(Console& console, const Hit& hit, std::function<void()>* at_wait) {
    for (;;) {
        console.write("\n\nrespond Y to include or S to skip");
        console.write(" A to abort L enter TAVROKE\n");
        if (at_wait && *at_wait && !console.key_waiting()) {
            console.flush();   // the prompt shows first
            std::exchange(*at_wait, nullptr)();
        }
        switch (console.read_key()) {
        case 'Y': case 'y': return Decision::include;
        case 'S': case 's': return Decision::skip;
        case 'A': case 'a': return Decision::abort;
        case 'L': case 'l':
            review::review_one_hit(console, *hit.text, hit.listed_name, hit.position);
            break;
        default:
            break;
        }
    }
}

}  // namespace

void write_wrapped(Console& console, std::string_view bytes) {
    for_each_line(bytes, [&](std::string_view run, bool broken) {
        if (!run.empty()) console.write(run);
        if (broken) console.write("\n");
    });
}

void write_wrapped(File& stream, std::string_view bytes) {
    for_each_line(bytes, [&](std::string_view run, bool broken) {
        stream.write(run);
        if (broken) stream.put('\n');
    });
}

Decision hit_review(Console& console, const Hit& hit, ReviewMode mode, File& note, File& result,
                    std::function<void()>* at_wait) {
    ConsolePiece piece(console);
    piece.add(hit.lead);

    const terminal::TextScreen* screen = console.text_screen();
    const std::size_t n = hit.sentence.size();
    SentenceLines lines;
    break_lines(hit.sentence, lines);
    if (!screen) {
        add_plain_hit(piece, hit, lines, console.marks_words());
        piece.write();
    } else {
        if (hit.position >= 0) {
            piece.add("\nin file ");
            piece.add(terminal::shown_on(console, hit.listed_name));
            piece.add(" at position ");
            piece.add_hex(static_cast<std::uint32_t>(hit.position));
            piece.add("\n");
        }
        piece.add(screen::white);
        piece.add(shown_sentence(console, *screen, hit.sentence, hit.ends_at_period, hit.pair));
        piece.add(screen::magenta);
        piece.write();
    }
    if (n > 0) review::write_reference_record(note, hit.record_name, hit.position, hit.pair.byte);

    Decision decision = Decision::include;
    if (mode == ReviewMode::manual && hit.position >= 0) decision = ask(console, hit, at_wait);

    // The result stream is a text file: its line ends are stored as CR LF.
    if (decision == Decision::include || decision == Decision::abort) {
        std::array<char, SentenceBuffer::kLimit + 1 + 2 * SentenceLines::kMost> entry;
        result.write_stored(result_entry(lines, entry));
    } else {
        result.write_stored("\r\n");
    }
    return decision;
}


void show_known(Console& console, std::string_view lead, std::int16_t slot) {
    ConsolePiece piece(console);
    piece.add(lead);
    piece.add("known(");
    piece.add_decimal(static_cast<std::uint16_t>(slot));
    piece.add(")");
    piece.write();
}

void show_pass_end(Console& console, std::string_view lead, File& result) {
    ConsolePiece piece(console);
    piece.add(lead);
    piece.add(screen::white);
    piece.add(screen::magenta);
    piece.write();
    result.write_stored("\r\n");
}

Decision HitPrinter::take(const Hit& hit) {
    return hit_review(console_, hit, state_.review_mode, note_, result_, &at_wait_);
}

bool make_hit(const Hit& hit, bool marks_words, std::string_view lead, char* console, char* record, char* entry,
              MadeHit& made) {
    if (hit.record_name.size() > review::kStoredRecordName || hit.position < 0 || hit.sentence.empty()) {
        return false;
    }
    SentenceLines lines;
    break_lines(hit.sentence, lines);
    std::memcpy(console, lead.data(), lead.size());
    BufferPiece piece(console + lead.size(), kMadeConsoleMost);
    add_plain_hit(piece, hit, lines, marks_words);
    if (piece.spoilt()) return false;
    made.console = console + lead.size();
    made.console_size = piece.length();
    made.lead_made = lead;
    made.record = std::string_view(
        record, review::stored_reference_record(record, hit.record_name, hit.position, hit.pair.byte));
    static_assert(SentenceBuffer::kLimit + 1 + 2 * SentenceLines::kMost <= kMadeEntryMost);
    made.entry = result_entry(lines, std::span<char>(entry, kMadeEntryMost));
    return true;
}

void HitPrinter::take_run(const MadeRun& run) {
    // Each stream's bytes of the hits go in at once as far as no buffer is to go out on the
    // way; a hit whose bytes send one out goes alone, its console bytes, record and entry in
    // that order: what reaches each stream before any write (and where a failed one ends the
    // search) is what the hits written one by one leave.
    std::size_t console_at = 0, record_at = 0, entry_at = 0;
    std::size_t first = 0, console_bytes = 0, record_bytes = 0, entry_bytes = 0;
    const auto write_piece = [&](std::size_t end) {
        console_.write_checked(run.console.substr(console_at, console_bytes));
        note_.write_stored(run.records.substr(record_at, record_bytes));
        result_.write_stored(run.entries.substr(entry_at, entry_bytes));
        console_at += console_bytes;
        record_at += record_bytes;
        entry_at += entry_bytes;
        console_bytes = record_bytes = entry_bytes = 0;
        first = end;
    };
    std::size_t console_room = console_.room_before_output();
    std::size_t record_room = note_.buffer_room();
    std::size_t entry_room = result_.buffer_room();
    for (std::size_t h = 0; h < run.console_sizes.size(); ++h) {
        const std::size_t console = run.console_sizes[h];
        const std::size_t record = run.record_sizes[h];
        const std::size_t entry = run.entry_sizes[h];
        if (console < console_room && record <= record_room && entry <= entry_room) {
            console_bytes += console;
            record_bytes += record;
            entry_bytes += entry;
            console_room -= console;
            record_room -= record;
            entry_room -= entry;
            continue;
        }
        if (h > first) write_piece(h);
        console_bytes = console;
        record_bytes = record;
        entry_bytes = entry;
        write_piece(h + 1);
        console_room = console_.room_before_output();
        record_room = note_.buffer_room();
        entry_room = result_.buffer_room();
    }
    if (run.console_sizes.size() > first) write_piece(run.console_sizes.size());
}

Decision HitPrinter::take_made(std::string_view lead, const MadeHit& hit) {
    if (hit.made_with(lead)) {
        console_.write(std::string_view(hit.console - lead.size(), lead.size() + hit.console_size));
    } else {
        // Gathered as hit_review gathers them: in one piece, as far as a piece holds.
        ConsolePiece piece(console_);
        piece.add(lead);
        piece.add(std::string_view(hit.console, hit.console_size));
        piece.write();
    }
    note_.write_stored(hit.record);
    result_.write_stored(hit.entry);
    return Decision::include;
}

void HitPrinter::known(std::string_view lead, std::int16_t slot) { show_known(console_, lead, slot); }

void HitPrinter::pass_end(std::string_view lead) { show_pass_end(console_, lead, result_); }

}  // namespace mirdan::search
