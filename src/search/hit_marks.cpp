// Finding the words of a sentence by their signatures, as the index writer finds them: runs of
// letters, every other byte a separator.
#include "search/hit_marks.hpp"

#include <array>

#include "index/character_class.hpp"

namespace mirdan::search {

void mark_words(std::string_view sentence, bool ends_at_period, index::Signature pair, WordMarks& marks) {
    marks.count = 0;
    // The sentence's last byte is the period that closes it: the text's own, or one added.
    const std::size_t last = sentence.empty() ? 0 : sentence.size() - 1;
    std::size_t i = 0;
    while (i < sentence.size()) {
        if (!index::is_letter(static_cast<unsigned char>(sentence[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < sentence.size() && index::is_letter(static_cast<unsigned char>(sentence[j]))) ++j;
        const std::string_view word = sentence.substr(i, j - i);
        const bool recorded = j < last || ends_at_period;
        const index::Signature signature = index::search_word_signature(word);
        if (recorded && signature.first == pair.first && signature.byte == pair.byte &&
            marks.count < marks.spans.size()) {
            bool stop = false;
            if (word.size() <= 9) {
                std::array<char, 10> upper{};
                for (std::size_t k = 0; k < word.size(); ++k) {
                    upper[k] = static_cast<char>(index::upper_case(static_cast<unsigned char>(word[k])));
                }
                stop = index::is_stop_word(std::string_view(upper.data(), word.size()));
            }
            if (!stop) marks.spans[marks.count++] = {i, j};
        }
        i = j;
    }
}

}  // namespace mirdan::search
