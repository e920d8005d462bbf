// The sentences of one text that hold any of a set of words, in text order, each once: found
// through the text's index by the words' signature pairs, then, unless every candidate is
// wanted, kept only when the sentence holds one of the words itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/indexed_text.hpp"
#include "command_line/sentence_line.hpp"
#include "index/index_walk.hpp"
#include "index/signature.hpp"
#include "search/sentence_reader.hpp"

namespace mirdan::command_line {

class SearchWords {
public:
    // Adds a word, unless one equal to it in any case is there already.
    void add(std::string_view word);
    std::size_t size() const { return given_.size(); }
    bool empty() const { return given_.empty(); }
    const std::string& given(std::size_t word) const { return given_[word]; }
    const std::string& upper(std::size_t word) const { return upper_[word]; }
    // A stop word, which no index holds: a sentence never holds it as a word of the index.
    bool is_stop(std::size_t word) const { return stop_[word]; }
    // The different signature pairs of the words, and the words of each.
    const std::vector<index::Signature>& pairs() const { return pairs_; }
    const std::vector<std::size_t>& words_of(std::size_t pair) const { return words_of_pair_[pair]; }

private:
    std::vector<std::string> given_;
    std::vector<std::string> upper_;
    std::vector<char> stop_;
    std::vector<index::Signature> pairs_;
    std::vector<std::vector<std::size_t>> words_of_pair_;
};

// Only A to Z form words, and stop words are in no index: such a word can match nothing.
enum class WordFault { none, not_letters, stop_word };
WordFault word_fault(std::string_view word);

// Every word of a text that an index would hold a pair for (runs of letters that a separator
// ends, stop words left out), each once, in the order first met: the words of a cross file.
void add_text_words(std::span<const unsigned char> text, SearchWords& words);

enum class Match { words, candidates };

struct FoundHit {
    std::int32_t offset = 0;
    std::vector<std::size_t> words;   // which of the words, in their order
    std::vector<Span> marks;          // where the sentence holds them
};

// Calls each for every sentence found, with the sentence as the reader gives it; stops when
// each answers false. checkpoint is called every so often: the main thread's checks for a
// pending signal, a worker's for the end of the run (it throws to stop the search).
using EachHit = std::function<bool(const FoundHit& hit, const search::SentenceBuffer& sentence)>;
// The index is walked once for all the words, and its memory given back before the sentences
// are read; the text's pages are given back behind the reading as it goes.
void find_sentences(const SearchWords& words, Match match, IndexedText& text, const EachHit& each,
                    const std::function<void()>& checkpoint);

}  // namespace mirdan::command_line
