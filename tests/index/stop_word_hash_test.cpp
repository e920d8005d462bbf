// The index writer's stop-word test, held to the list: every stop word in any case, every word
// one letter off one (cut, lengthened, changed), and longer words that begin with one, whatever
// bytes follow the word where the test reads past its end.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/load8.hpp"
#include "index/signature.hpp"
#include "index/stop_word_hash.hpp"

namespace mirdan::index {

using base::load8;

namespace {

// The test as the writer makes it: the word's bytes from its first letter, in a 16-byte window
// whose bytes after the word are junk.
unsigned hash_test(const std::string& word, std::mt19937& rng) {
    std::array<unsigned char, 16> window;
    for (auto& b : window) b = static_cast<unsigned char>(rng());
    std::memcpy(window.data(), word.data(), std::min(word.size(), window.size()));
    return stop_word_hash::is_stop_word(load8(window.data()), window[8], word.size());
}

std::string upper(std::string word) {
    for (char& c : word) c = static_cast<char>(c & ~0x20);
    return word;
}

TEST(StopWordHash, AgreesWithTheListOnStopWordsAndEveryNearMiss) {
    std::vector<std::string> words;
    for (std::size_t i = 0; *kStopWords[i] != '\0'; ++i) {
        const std::string stop = kStopWords[i];
        std::string lower = stop;
        for (char& c : lower) c = static_cast<char>(c | 0x20);
        std::string mixed = stop;
        for (std::size_t j = 0; j < mixed.size(); j += 2) {
            mixed[j] = static_cast<char>(mixed[j] | 0x20);
        }
        words.insert(words.end(), {stop, lower, mixed, stop.substr(0, stop.size() - 1)});
        for (char c = 'A'; c <= 'Z'; ++c) {
            words.push_back(stop + c);
            words.push_back(c + stop);
            for (std::size_t j = 0; j < stop.size(); ++j) {
                std::string changed = stop;
                changed[j] = c;
                words.push_back(changed);
            }
        }
        words.push_back(stop + std::string(20, 'S'));
        words.push_back(stop + std::string(256 - stop.size(), 'E'));   // 256: 0 in a byte
    }
    std::mt19937 rng(3);
    for (const std::string& word : words) {
        if (word.empty()) continue;
        const bool listed = word.size() <= 28 && is_stop_word(upper(word));
        for (int round = 0; round < 4; ++round) {
            ASSERT_EQ(hash_test(word, rng), listed ? 1u : 0u) << word;
        }
    }
}

}  // namespace
}  // namespace mirdan::index
