// The G command: every listed word in every listed file through their sentence indexes, the
// result text built in the temporary result file and rotated into place at the end.
#include "search/word_search.hpp"

#include <array>

#include "index/character_class.hpp"
#include "index/index_name.hpp"
#include "index/scan.hpp"
#include "index/signature.hpp"
#include "platform/file.hpp"
#include "platform/format.hpp"
#include "search/hit_review.hpp"
#include "search/search_files.hpp"

namespace mirdan::search {

namespace {

// One pass: one word in one listed file. Returns true after an abort.
bool search_pass(Console& console, SearchState& state, const FileName& entry, WordEntry& word,
                 File& note, File& result) {
    std::string_view listed = entry.view();
    std::array<char, 128> line;
    console.write(format_to(line.data(), line.size(), "file is %s word is %s\n",
                            entry.c_str(), word.c_str()));
    std::int32_t position = 0;
    index::IndexName index_name = index::index_name(listed);
    File text = open_listed_file(console, listed, ExitStatus::listed_file_unopened);
    File index = open_sentence_index(console, text, index_name.view());
    // While the results are searched, "LOOK.AT" is named by what it becomes at the end.
    std::string_view record_name = state.use_results ? state.names.previous_result.view() : listed;
    while (position >= 0) {
        // The word list keeps the word as it was searched: in capitals from its first scan on.
        index::upper_case_letters(word.c_str());
        index::Signature signature = index::search_word_signature(word.view());
        console.write("\n\n");   // one pair of line feeds for the signature, one for the scan
        console.write("\n\n");
        position = index::scan_index(state.scan, state.signature_map, index, signature.first,
                                     signature.byte);
        Hit hit{listed, record_name, &text, position, signature.byte};
        if (hit_review(console, hit, state.review_mode, state.known, state.sentence, note, result) ==
            Decision::abort) {
            return true;
        }
    }
    return false;
}

}  // namespace

void word_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    SearchFileNames& names = state.names;

    // The letter rows A to Z; rows 0 and 27 to 31 are never set.
    index::fill_map_words(state.signature_map.data() + 16, 26 * 16, 0);
    state.known.clear();
    // "LOOK.AT" changes with every search, so its index is built afresh whenever it is searched.
    remove_file(kResultTextIndexName);
    if (state.use_results) {
        state.files[0].assign(names.result_text.view());
        state.file_count = 1;
    }
    // What a search that was killed left in the temporary result file is kept, as sentences a
    // user may still want; a last one left without its line end gets one before the new text.
    bool unended = !ends_in_line_end(names.temporary_result.view());
    File result = open_result_stream(console, names.temporary_result.view());
    if (unended) result.write("\n");
    File note = open_note_stream(console, names.note_file.view());

    bool aborted = false;
    for (int f = 0; f < state.file_count && !aborted; ++f) {
        const FileName& listed = state.files[static_cast<std::size_t>(f)];
        for (int w = 0; w < state.word_count && !aborted; ++w) {
            aborted = search_pass(console, state, listed, state.words[static_cast<std::size_t>(w)],
                                  note, result);
        }
    }

    close_search_stream(console, result, names.temporary_result.view());
    remove_file(names.previous_result.view());
    rename_file(names.result_text.view(), names.previous_result.view());
    // Removes "LOOK.AT" when the rename could not move it, so that the new one can take the name.
    remove_file(names.result_text.view());
    rename_file(names.temporary_result.view(), names.result_text.view());
    close_search_stream(console, note, names.note_file.view());
    remove_file(kResultTextIndexName);
    write_results(console, state.signature_map, associations);
    state.use_results = false;
}

}  // namespace mirdan::search
