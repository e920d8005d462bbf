// Everything the program keeps for the length of a run, owned by the command loop and lent by
// reference to the commands. Nothing of it is saved to disk.
#pragma once

#include <array>
#include <cstdint>

#include "index/scan.hpp"
#include "index/signature_map.hpp"
#include "platform/fixed_text.hpp"
#include "search/hit_review.hpp"
#include "search/known_sentences.hpp"
#include "search/sentence_reader.hpp"

namespace mirdan {

using WordEntry = FixedText<20>;   // at most 19 characters
using FileEntry = FixedText<50>;   // at most 49 characters

struct SearchParameters {
    static constexpr int kListCapacity = 30;
    std::array<WordEntry, kListCapacity> words{};
    std::int16_t word_count = 0;
    // One entry more than the list holds: room for the name that H reads, and for a rejected
    // name, just past the last listed file, even when the list is full.
    std::array<FileEntry, kListCapacity + 1> files{};
    std::int16_t file_count = 0;
    search::ReviewMode review_mode = search::ReviewMode::manual;
    bool use_results = false;
    search::KnownSentences known;
    search::SentenceBuffer sentence;
};

struct FileNameTable {
    FileEntry result_text{"LOOK.AT"};
    FileEntry previous_result{"LOOK.LAS"};
    FileEntry save_file{"$AVE-1T.TMP"};
    FileEntry note_file{"$AVE-1T.---"};
    FileEntry temporary_result{"$TEMP$.$-$"};
    FileEntry cross_index{" "};
    FileEntry cross_file{" "};
};

inline constexpr const char* kResultsIndexName = "$T-E-M-P.HSH";
inline constexpr const char* kResultTextIndexName = "look.hsh";

struct RunState {
    SearchParameters params;
    FileNameTable names;
    FixedText<50> input_line;   // line reads of the N and C commands
    index::SignatureMap signature_map{};                 // all 0 at start
    index::SignatureMap association_map = [] {           // every signature allowed at start
        index::SignatureMap map;
        index::fill_map_words(map.data(), map.size(), 0xFFFF);
        return map;
    }();
    FixedText<300> associations_label{"**ANY**"};
    index::ScanState scan;
};

}  // namespace mirdan
