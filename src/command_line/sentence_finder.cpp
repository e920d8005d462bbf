#include "command_line/sentence_finder.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/file_names.hpp"
#include "index/character_class.hpp"

namespace mirdan::command_line {

namespace {

std::string upper_cased(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (index::is_letter(static_cast<unsigned char>(c))) c = static_cast<char>(index::upper_case(static_cast<unsigned char>(c)));
    }
    return upper;
}

bool same_pair(index::Signature a, index::Signature b) { return a.first == b.first && a.byte == b.byte; }

// The word at span of sentence, upper-cased, is words' word.
bool same_letters(std::string_view sentence, Span span, const std::string& upper) {
    if (span.end - span.start != upper.size()) return false;
    for (std::size_t k = 0; k < upper.size(); ++k) {
        if (index::upper_case(static_cast<unsigned char>(sentence[span.start + k])) != static_cast<unsigned char>(upper[k])) {
            return false;
        }
    }
    return true;
}

// The sentences of index holding each pair, as (sentence, pair) in sentence order.
struct PairHit {
    std::uint32_t sentence;
    std::uint32_t pair;
    std::int32_t offset;
};

std::vector<PairHit> pair_hits(std::span<const index::Signature> pairs, std::span<const unsigned char> image,
                               const std::function<void()>& checkpoint) {
    // The walk's tables grow with the hits: they go when the index has been walked.
    auto owned = std::make_unique<index::IndexWalk>();
    index::IndexWalk& walk = *owned;
    std::vector<PairHit> hits;
    for (std::size_t group = 0; group < pairs.size(); group += index::IndexWalk::kSlots) {
        const std::size_t n = std::min(index::IndexWalk::kSlots, pairs.size() - group);
        walk.walk(image, pairs.subspan(group, n));
        for (std::size_t slot = 0; slot < n; ++slot) {
            for (const index::IndexWalk::SlotHit& hit : walk.hits(slot)) {
                const index::IndexWalk::HitSentence& sentence = walk.hit_sentence(hit.sentence);
                hits.push_back({static_cast<std::uint32_t>(sentence.ordinal), static_cast<std::uint32_t>(group + slot),
                                sentence.offset});
            }
        }
        checkpoint();
    }
    std::ranges::sort(hits, [](const PairHit& a, const PairHit& b) {
        return a.sentence != b.sentence ? a.sentence < b.sentence : a.pair < b.pair;
    });
    return hits;
}

}  // namespace

void SearchWords::add(std::string_view word) {
    std::string upper = upper_cased(word);
    if (std::ranges::find(upper_, upper) != upper_.end()) return;
    const index::Signature pair = index::search_word_signature(word);
    std::size_t p = 0;
    while (p < pairs_.size() && !same_pair(pairs_[p], pair)) ++p;
    if (p == pairs_.size()) {
        pairs_.push_back(pair);
        words_of_pair_.emplace_back();
    }
    words_of_pair_[p].push_back(given_.size());
    given_.emplace_back(word);
    stop_.push_back(upper.size() <= 9 && index::is_stop_word(upper) ? 1 : 0);
    upper_.push_back(std::move(upper));
}

WordFault word_fault(std::string_view word) {
    if (word.empty() || !std::ranges::all_of(word, [](char c) { return index::is_letter(static_cast<unsigned char>(c)); })) {
        return WordFault::not_letters;
    }
    return index::is_stop_word(upper_cased(word)) ? WordFault::stop_word : WordFault::none;
}

void add_text_words(std::span<const unsigned char> text, SearchWords& words) {
    std::size_t start = 0;
    bool in_word = false;
    for (std::size_t i = 0; i < text.size() && text[i] != 0x1A; ++i) {
        const bool letter = index::is_letter(text[i]);
        if (letter && !in_word) start = i;
        if (!letter && in_word) {
            const auto word = std::string_view(reinterpret_cast<const char*>(text.data()) + start, i - start);
            if (word_fault(word) == WordFault::none) words.add(word);
        }
        in_word = letter;
    }
}

void find_sentences(const SearchWords& words, Match match, IndexedText& indexed, const EachHit& each,
                    const std::function<void()>& checkpoint) {
    const std::vector<PairHit> hits = pair_hits(words.pairs(), indexed.index_bytes(), checkpoint);
    indexed.release_index();
    const std::span<const unsigned char> text = indexed.text_bytes();
    constexpr std::size_t kReleaseStep = 1024 * 1024;
    std::size_t released = 0;
    search::SentenceBuffer sentence;
    FoundHit found;
    // Which words the sentence holds, set and cleared through the list of those set.
    std::vector<char> holds(words.size(), 0);
    std::vector<std::size_t> held;
    auto hold = [&](std::size_t word) {
        if (holds[word] == 0) held.push_back(word);
        holds[word] = 1;
    };
    for (std::size_t i = 0; i < hits.size();) {
        std::size_t j = i;
        while (j < hits.size() && hits[j].sentence == hits[i].sentence) ++j;
        if ((i & 1023) == 0) checkpoint();
        // Sentences come in text order: nothing before this one is read again.
        if (const auto at = static_cast<std::size_t>(hits[i].offset); at >= released + kReleaseStep) {
            indexed.release_text_before(at);
            released = at;
        }
        search::read_sentence(text, hits[i].offset, sentence);
        found.offset = hits[i].offset;
        found.words.clear();
        found.marks.clear();
        // Each word of the sentence once, as the index writer takes it: its signature against the
        // pairs this sentence holds (the hits from i to j).
        const std::string_view view = sentence.view();
        const std::size_t last = view.empty() ? 0 : view.size() - 1;
        for (std::size_t a = 0; a < view.size();) {
            if (!index::is_letter(static_cast<unsigned char>(view[a]))) {
                ++a;
                continue;
            }
            std::size_t b = a;
            unsigned sum = 0;
            while (b < view.size() && index::is_letter(static_cast<unsigned char>(view[b]))) {
                sum += index::upper_case(static_cast<unsigned char>(view[b]));
                ++b;
            }
            // A last word that the text's own period does not end is not in the index whole.
            const bool recorded = b < last || sentence.ends_at_period;
            const index::Signature signature{index::upper_case(static_cast<unsigned char>(view[a])),
                                             index::signature_byte(static_cast<unsigned>((b - a) & 0xFF), sum)};
            const Span span{a, b};
            a = b;
            if (!recorded) continue;
            for (std::size_t k = i; k < j; ++k) {
                const std::size_t pair = hits[k].pair;
                if (!same_pair(words.pairs()[pair], signature)) continue;
                // A stop word has no pair in the index: only a candidate needs the test, since
                // a word given that equals it is a stop word too, and is passed over.
                if (match == Match::candidates && span.end - span.start <= 9 &&
                    index::is_stop_word(upper_cased(view.substr(span.start, span.end - span.start)))) {
                    break;
                }
                bool marked = false;
                for (std::size_t word : words.words_of(pair)) {
                    if (match == Match::candidates || (!words.is_stop(word) && same_letters(view, span, words.upper(word)))) {
                        hold(word);
                        marked = true;
                    }
                }
                if (marked) found.marks.push_back({span.start, span.end});
                break;
            }
        }
        // A candidate counts however its sentence reads: the index holds the pair.
        if (match == Match::candidates) {
            for (std::size_t k = i; k < j; ++k) {
                for (std::size_t word : words.words_of(hits[k].pair)) hold(word);
            }
        }
        std::ranges::sort(held);
        for (std::size_t word : held) holds[word] = 0;
        found.words.swap(held);
        held.clear();
        i = j;
        if (found.words.empty()) continue;
        if (!each(found, sentence)) return;
    }
}

}  // namespace mirdan::command_line
