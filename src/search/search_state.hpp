// What the searches work on for the length of a run: the word and file lists, the review mode,
// the use-results flag, the known sentences, the sentence buffer, the scan state, the signature
// map and the names of the files a search reads and writes. The command loop owns it and lends
// it to the searches; nothing of it is saved to disk.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.hpp"
#include "index/index_name.hpp"
#include "index/scan_state.hpp"
#include "index/signature_map.hpp"
#include "search/known_sentences.hpp"
#include "search/sentence_reader.hpp"

namespace mirdan::search {

enum class ReviewMode : unsigned char { automatic = 0, manual = 1 };

// A word is kept whole up to 49 characters, as a file name is, so that its signature is the
// one the text's index holds for it.
using WordEntry = base::FixedText<50>;

// The files of a search, under the names they have at start and after start over.
inline constexpr std::string_view kResultTextName = "LOOK.AT";
inline constexpr std::string_view kPreviousResultName = "LOOK.LAS";
inline constexpr std::string_view kTemporaryResultName = "$TEMP$.$-$";
inline constexpr std::string_view kDefaultNoteFileName = "$AVE-1T.---";
// The results index every search writes at its end, and the index of the result text, which
// changes with every search and is therefore removed before and after each word search.
inline constexpr std::string_view kResultsIndexName = "$T-E-M-P.HSH";
inline constexpr std::string_view kResultTextIndexName = "look.hsh";

struct SearchFileNames {
    base::FileName result_text{kResultTextName};
    base::FileName previous_result{kPreviousResultName};
    base::FileName temporary_result{kTemporaryResultName};
    base::FileName note_file{kDefaultNoteFileName};
    index::IndexName cross_index{" "};   // the cross file's index, or the results index
    base::FileName cross_file{" "};
};

struct SearchState {
    static constexpr int kListCapacity = 30;
    std::array<WordEntry, kListCapacity> words{};
    std::int16_t word_count = 0;
    // One entry more than the list holds: room for the name that H reads, and for a rejected
    // name, just past the last listed file, even when the list is full.
    std::array<base::FileName, kListCapacity + 1> files{};
    std::int16_t file_count = 0;
    ReviewMode review_mode = ReviewMode::manual;
    bool use_results = false;
    KnownSentences known;
    SentenceBuffer sentence;
    index::ScanState scan;
    index::SignatureMap signature_map{};   // all 0 at start
    SearchFileNames names;
};

}  // namespace mirdan::search
