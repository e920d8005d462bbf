// The words of a hit's sentence that made the hit: those the index records for the sentence with
// the hit's signature pair. A signature is shared by many words (first letter, length, letter
// sum), so a sentence can hold the listed word, a twin of it, or only twins; the screen shows
// every one of them in bold, and the reader tells a true hit from a twin at a glance.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "index/signature.hpp"

namespace mirdan::search {

struct WordMarks {
    struct Span {
        std::size_t start = 0;
        std::size_t end = 0;   // one past the word's last letter
    };
    // A sentence of 500 characters holds at most 250 words.
    std::array<Span, 256> spans;
    std::size_t count = 0;
};

// Fills marks with the words of sentence (as the sentence reader gives it, closed with a
// period) whose signature is pair and which are no stop words. A last word that the text's own
// period does not end (the sentence was cut at 500 characters, or the text ended) is never
// marked: the index holds it whole or not at all.
void mark_words(std::string_view sentence, bool ends_at_period, index::Signature pair, WordMarks& marks);

}  // namespace mirdan::search
