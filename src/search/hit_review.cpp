// The hit review: known check, sentence, reference record, display, decision and the result
// text entry. It never opens, closes or moves the note and result streams.
#include "search/hit_review.hpp"

#include <array>

#include "base/format.hpp"
#include "files/file_image.hpp"
#include "review/note_records.hpp"
#include "review/note_reviewer.hpp"
#include "search/hit_sink.hpp"
#include "terminal/screen.hpp"

namespace mirdan::search {

using base::LineBuilder;
using files::File;
using files::FileImage;
using terminal::Console;
namespace screen = terminal::screen;

namespace {

constexpr std::size_t kWrapColumn = 65;

// Calls out(run) for each run of bytes between line breaks and out("\n") at each break, so
// that the bytes go out in a few large writes. A break follows the first space whose column
// is past kWrapColumn; the first byte of the first line is column 0, of every later line 1.
template <typename Out>
void wrap(std::string_view bytes, Out out) {
    std::size_t start = 0;         // first byte of the current line
    std::size_t start_column = 0;  // its column
    for (;;) {
        std::size_t from = start + kWrapColumn + 1 - start_column;   // first byte past the column
        if (from >= bytes.size()) break;
        std::size_t space = bytes.find(' ', from);
        if (space == std::string_view::npos) break;
        out(bytes.substr(start, space + 1 - start));
        out(std::string_view("\n"));
        start = space + 1;
        start_column = 1;
    }
    if (start < bytes.size()) out(bytes.substr(start));
}

Decision ask(Console& console, const Hit& hit) {
    for (;;) {
        console.write("\n\nrespond Y to include or S to skip");
        console.write(" A to abort L enter TAVROKE\n");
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
    wrap(bytes, [&](std::string_view run) { console.write(run); });
}

void write_wrapped(File& stream, std::string_view bytes) {
    wrap(bytes, [&](std::string_view run) { stream.write(run); });
}

void write_wrapped(Console& console, std::string_view bytes, const WordMarks& marks) {
    // A word holds no space, and lines break only after a space: a marked word never spans a
    // break, so each run is cut at the marks that fall inside it.
    std::size_t next = 0;   // the first mark not yet written
    wrap(bytes, [&](std::string_view run) {
        if (run.data() < bytes.data() || run.data() >= bytes.data() + bytes.size()) {
            console.write(run);   // the line break
            return;
        }
        const std::size_t from = static_cast<std::size_t>(run.data() - bytes.data());
        const std::size_t to = from + run.size();
        std::size_t at = from;
        for (; next < marks.count && marks.spans[next].start < to; ++next) {
            const WordMarks::Span& span = marks.spans[next];
            console.write(bytes.substr(at, span.start - at));
            console.write(screen::bold);
            console.write(bytes.substr(span.start, span.end - span.start));
            console.write(screen::normal_intensity);
            at = span.end;
        }
        console.write(bytes.substr(at, to - at));
    });
}

Decision hit_review(Console& console, const Hit& hit, ReviewMode mode, KnownSentences& known,
                    SentenceBuffer& sentence, File& note, File& result) {
    if (known.check(console, hit.position)) return Decision::none;

    // Names are at most 49 characters, so the line fits; they are views of NUL-terminated
    // names, so they hold no NUL byte.
    std::array<char, 128> line;
    if (hit.position >= 0) {
        console.write(LineBuilder(line.data(), line.size())
                          .text("\nin file ")
                          .text(hit.listed_name)
                          .text(" at position ")
                          .hex(static_cast<unsigned long>(hit.position))
                          .text("\n")
                          .view());
    }
    std::size_t n = 0;
    if (hit.image) {
        // A text cut short beneath its image reads zeros where its bytes were: the sentence is
        // then read from the text as it is now, as the stream alone would read it.
        std::uint64_t faults = FileImage::faults();
        n = read_sentence(*hit.image, hit.position, sentence);
        if (FileImage::faults() != faults) n = read_sentence(*hit.text, hit.position, sentence);
    } else {
        n = read_sentence(*hit.text, hit.position, sentence);
    }
    if (n > 0) review::write_reference_record(note, hit.record_name, hit.position, hit.signature);
    console.write(screen::white);
    if (console.marks_words()) {
        WordMarks marks;
        mark_words(sentence.view(), sentence.ends_at_period, {hit.first, hit.signature}, marks);
        write_wrapped(console, sentence.view(), marks);
    } else {
        write_wrapped(console, sentence.view());
    }
    console.write(screen::magenta);

    Decision decision = Decision::include;
    if (mode == ReviewMode::manual && hit.position >= 0) decision = ask(console, hit);

    if (decision == Decision::include || decision == Decision::abort) {
        write_wrapped(result, sentence.view());
    }
    result.put('\n');
    return decision;
}

Decision HitPrinter::take(const Hit& hit) {
    return hit_review(console_, hit, state_.review_mode, state_.known, state_.sentence, note_, result_);
}

}  // namespace mirdan::search
