// The hit review that both searches run on every value their scans hand back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "files/file.hpp"
#include "index/signature.hpp"
#include "search/hit_marks.hpp"
#include "search/known_sentences.hpp"
#include "search/search_state.hpp"
#include "search/sentence_reader.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

enum class Decision { none = 0, include = 1, skip = 2, abort = 3 };

struct Hit {
    std::string_view listed_name;   // shown, and passed to the note reviewer
    std::string_view record_name;   // written into the reference record
    files::File* text = nullptr;    // the searched text, open for reading in text mode
    std::int32_t position = -1;     // sentence offset, or -1 for the end marker
    index::Signature pair{};        // the signature pair that matched
    // When set, the sentence is read from this image of the text instead of the stream (which
    // the note reviewer still gets).
    const std::span<const unsigned char>* image = nullptr;
    // What the search writes for the scan call that gave the value: the review writes it
    // ahead of the value's own console bytes, in one piece with them.
    std::string_view lead{};
};

// Writes bytes by the wrapping rule (a line feed after a space past column 65). The column
// counter starts at 0 for each call.
void write_wrapped(terminal::Console& console, std::string_view bytes);
void write_wrapped(files::File& stream, std::string_view bytes);
// The same, with the words of marks between screen::bold and screen::normal_intensity; the
// lines break where the plain bytes break.
void write_wrapped(terminal::Console& console, std::string_view bytes, const WordMarks& marks);

// Reviews one value. Returns Decision::none when the value was known (nothing written but
// the lead and "known(%d)"), else the decision, after writing the reference record and the
// result text entry. note and result are text files: their line ends go out as CR LF, built
// with the bytes. The hit's console bytes, its lead first, are gathered and go to the console
// in one write (pieces longer than any a search makes go in order, in more).
Decision hit_review(terminal::Console& console, const Hit& hit, ReviewMode mode,
                    KnownSentences& known, SentenceBuffer& sentence, files::File& note,
                    files::File& result);

}  // namespace mirdan::search
