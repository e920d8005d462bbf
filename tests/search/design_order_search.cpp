// The searches with one scan call per value, kept as the oracle of the one-walk searches: every pass
// scans its index from the start with one scan call per value, as the program did before.
#include "design_order_search.hpp"

#include <array>
#include <cstdint>

#include "base/format.hpp"
#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "index/character_class.hpp"
#include "index/index_format.hpp"
#include "index/index_name.hpp"
#include "support/design_scan.hpp"
#include "index/signature.hpp"
#include "search/hit_review.hpp"
#include "search/search_io.hpp"
#include "search/sentence_reader.hpp"
#include "search/start_and_end.hpp"

namespace mirdan::search::design_order {

using base::ExitStatus;
using base::FileName;
using base::format_to;
using files::File;
using terminal::Console;

namespace {

// The review of one value as the design has it: the known check, then the end of the pass or the
// sentence read from the stream and shown.
Decision review_value(Console& console, SearchState& state, std::string_view listed,
                      std::string_view record_name, File& text, std::int32_t position,
                      index::Signature pair, File& note, File& result) {
    if (const std::int16_t slot = state.known.check(position); slot > 0) {
        show_known(console, "", slot);
        return Decision::none;
    }
    if (position < 0) {
        show_pass_end(console, "", result);
        return Decision::include;
    }
    read_sentence(text, position, state.sentence);
    Hit hit{listed, record_name, &text, position, pair, state.sentence.view(), state.sentence.ends_at_period};
    return hit_review(console, hit, state.review_mode, note, result);
}

// One pass: one word in one listed file. Returns true after an abort.
bool search_pass(Console& console, SearchState& state, const FileName& entry, WordEntry& word,
                 File& note, File& result) {
    std::string_view listed = entry.view();
    std::array<char, 128> line;
    console.write(format_to(line.data(), line.size(), "file is %s word is %s\n",
                            entry.c_str(), word.c_str()));
    std::int32_t position = 0;
    File text = open_listed_file(console, listed, ExitStatus::listed_file_unopened);
    File index = open_sentence_index(console, text, listed, state.names);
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
        if (review_value(console, state, listed, record_name, text, position, signature, note, result) ==
            Decision::abort) {
            return true;
        }
    }
    return false;
}

}  // namespace

void word_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    SearchStreams streams = begin_word_search(console, state);
    bool aborted = false;
    for (int f = 0; f < state.file_count && !aborted; ++f) {
        const FileName& listed = state.files[static_cast<std::size_t>(f)];
        for (int w = 0; w < state.word_count && !aborted; ++w) {
            aborted = search_pass(console, state, listed, state.words[static_cast<std::size_t>(w)],
                                  streams.note, streams.result);
        }
    }
    end_word_search(console, state, streams, associations);
}

namespace {

// The next cross signature of the cross index: skips sentence markers; false at the end
// marker or where the index ends, inside a record too.
bool next_cross_signature(File& cross, unsigned char& first, unsigned char& byte) {
    index::IndexRecord record;
    while (index::read_index_record(cross, record)) {
        if (record.kind == index::IndexRecord::Kind::end) return false;
        if (record.kind == index::IndexRecord::Kind::marker) continue;
        first = record.first;
        byte = record.byte;
        return true;
    }
    return false;
}

// Every cross signature in one listed file. Returns true after an abort.
bool search_listed_file(Console& console, SearchState& state, std::string_view listed, File& cross,
                        File& note, File& result) {
    File text = open_listed_file(console, listed, ExitStatus::cross_listed_file_unopened);
    File index = open_sentence_index(console, text, listed, state.names);
    cross.seek(0);
    unsigned char first = 0;
    unsigned char byte = 0;
    while (next_cross_signature(cross, first, byte)) {
        console.write("*");
        std::int32_t position = 0;
        index.seek(0);
        while (position >= 0) {
            console.write("\n\n");
            position = index::scan_index(state.scan, state.signature_map, index, first, byte);
            if (review_value(console, state, listed, listed, text, position, {first, byte}, note,
                             result) == Decision::abort) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void cross_search(Console& console, SearchState& state, const index::SignatureMap& associations) {
    if (!state.use_results && !name_cross_file(console, state.names)) return;

    SearchStreams streams = begin_cross_search(console, state);
    File cross = open_cross_index(console, state);

    for (int f = 0; f < state.file_count; ++f) {
        if (search_listed_file(console, state, state.files[static_cast<std::size_t>(f)].view(), cross,
                               streams.note, streams.result)) {
            break;
        }
    }

    cross.close();
    end_cross_search(console, state, streams, associations);
}

}  // namespace mirdan::search::design_order
