// What the whole-search tests share: a run state in a temporary directory, list helpers, and
// the console pieces that a search writes for each scan call and each hit.
#pragma once

#include <string>
#include <string_view>

#include "base/format.hpp"
#include "index/signature_map.hpp"
#include "search/search_state.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"

namespace mirdan::search {

class SearchTest : public testing::TempDirTest {
protected:
    void add_word(std::string_view word) {
        state_.words[static_cast<std::size_t>(state_.word_count++)].assign(word);
    }
    void add_file(std::string_view name) {
        state_.files[static_cast<std::size_t>(state_.file_count++)].assign(name);
    }
    void automatic() { state_.review_mode = ReviewMode::automatic; }

    SearchState state_;
    index::SignatureMap associations_ = [] {   // every signature allowed, as at start
        index::SignatureMap all;
        index::fill_map_words(all.data(), all.size(), 0xFFFF);
        return all;
    }();
};

// Sentences at 0, 12 (0xc) and 23 (0x17); cat is in the first and the third.
inline const std::string kTextA = "The cat sat. A dog ran.\r\nThe cat ate fish.";
// The result text of an automatic search of kTextA for cat.
inline const std::string kCatResult = "The cat sat.\r\n The cat ate fish.\r\n\r\n";

inline const std::string kPrompt =
    "\n\nrespond Y to include or S to skip A to abort L enter TAVROKE\n";
// The signature step and the scan each write two line feeds per scan call of a word search.
inline const std::string kWordScan = "\n\n\n\n";
inline const std::string kCrossScan = "\n\n";
// The end marker when it is new: only the two colours.
inline const std::string kEndShown = "\x1b[37m\x1b[35m";

inline std::string shown(std::string_view name, unsigned long position, std::string_view sentence) {
    return base::format("\nin file %.*s at position %lx\n\x1b[37m", static_cast<int>(name.size()),
                  name.data(), position) +
           std::string(sentence) + "\x1b[35m";
}

inline std::string pass(std::string_view file, std::string_view word) {
    return "file is " + std::string(file) + " word is " + std::string(word) + "\n";
}

// The same text with every line feed as CR LF, as a text file holds it on disk.
inline std::string on_disk(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A search that must end the program because a file cannot be opened.
struct ExitCase {
    const char* name;
    const char* directory;   // made where a file is needed, so that it cannot be opened
    bool use_results;
    int status;
    std::string console;
};

}  // namespace mirdan::search
