// The hit review: known check, sentence, reference record, display, decision and the result
// text entry. It never opens, closes or moves the note and result streams.
#include "search/hit_review.hpp"

#include <array>

#include "platform/format.hpp"
#include "review/note_reviewer.hpp"

namespace mirdan::search {

namespace {

constexpr std::size_t kWrapColumn = 65;

// Calls out(run) for each run of bytes between line breaks and out("\n") at each break, so
// that the bytes go out in a few large writes.
template <typename Out>
void wrap(std::string_view bytes, Out out) {
    std::size_t column = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (column > kWrapColumn && bytes[i] == ' ') {
            out(bytes.substr(start, i + 1 - start));
            out(std::string_view("\n"));
            start = i + 1;
            column = 0;
        }
        ++column;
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

Decision hit_review(Console& console, const Hit& hit, ReviewMode mode, KnownSentences& known,
                    SentenceBuffer& sentence, File& note, File& result) {
    if (known.check(console, hit.position)) return Decision::none;

    // Names are at most 49 characters, so a line of either kind fits.
    std::array<char, 128> line;
    if (hit.position >= 0) {
        console.write(format_to(line.data(), line.size(), "\nin file %.*s at position %lx\n",
                                static_cast<int>(hit.listed_name.size()), hit.listed_name.data(),
                                static_cast<unsigned long>(hit.position)));
    }
    std::size_t n = read_sentence(*hit.text, hit.position, sentence);
    if (n > 0) {
        note.write(format_to(line.data(), line.size(), " %.*s %lx %x \n",
                             static_cast<int>(hit.record_name.size()), hit.record_name.data(),
                             static_cast<unsigned long>(hit.position),
                             static_cast<unsigned>(hit.signature)));
    }
    console.write("\x1b[37m");
    write_wrapped(console, sentence.view());
    console.write("\x1b[35m");

    Decision decision = Decision::include;
    if (mode == ReviewMode::manual && hit.position >= 0) decision = ask(console, hit);

    if (decision == Decision::include || decision == Decision::abort) {
        write_wrapped(result, sentence.view());
    }
    result.put('\n');
    return decision;
}

}  // namespace mirdan::search
