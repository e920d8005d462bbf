// Index a text file: one pass over the text, one pair per word that is not a stop word and a
// sentence marker after every "." that directly follows a letter.
#include "index/index_writer.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "index/character_class.hpp"
#include "index/signature.hpp"
#include "platform/format.hpp"

namespace mirdan::index {

namespace {

// Offsets are stored in 24 bits; a sentence that starts at 16 MiB or later cannot be recorded.
constexpr std::int64_t kOffsetLimit = std::int64_t{1} << 24;

// Each byte's upper-cased letter, or 0 for a byte that is no letter.
constexpr std::array<unsigned char, 256> kUpperLetter = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        if (is_letter(b)) table[static_cast<std::size_t>(c)] = upper_case(b);
    }
    return table;
}();

// A word of up to 12 letters is identified by its letters packed 5 bits each (A = 1 to Z = 26).
// The stop words (none longer than 9 letters) sit in a hash set of such keys whose multiplier is
// chosen so that no two of them share a slot: the test at a word end is one multiply, one load
// and one compare, with no walk of the list.
constexpr unsigned kLongestStopWord = 9;
constexpr unsigned kSlotBits = 11;

struct StopWordSet {
    std::array<std::uint64_t, std::size_t{1} << kSlotBits> slots{};
    std::uint64_t multiplier = 0;
};

constexpr std::uint64_t word_key(const char* upper) {
    std::uint64_t key = 0;
    for (; *upper != '\0'; ++upper) key = (key << 5) | (static_cast<unsigned char>(*upper) & 31u);
    return key;
}

constexpr std::size_t slot_of(std::uint64_t key, std::uint64_t multiplier) {
    return static_cast<std::size_t>((key * multiplier) >> (64 - kSlotBits));
}

constexpr bool spreads_stop_words(std::uint64_t multiplier) {
    for (std::size_t i = 0; *kStopWords[i] != '\0'; ++i) {
        for (std::size_t j = i + 1; *kStopWords[j] != '\0'; ++j) {
            if (slot_of(word_key(kStopWords[i]), multiplier) ==
                slot_of(word_key(kStopWords[j]), multiplier)) {
                return false;
            }
        }
    }
    return true;
}

// Found by trying odd multipliers until the 90 keys fell into 90 different slots.
constexpr std::uint64_t kStopWordMultiplier = 0xcf585975370ef203ull;
static_assert(spreads_stop_words(kStopWordMultiplier));

constexpr StopWordSet make_stop_word_set() {
    StopWordSet set;
    set.multiplier = kStopWordMultiplier;
    for (std::size_t i = 0; *kStopWords[i] != '\0'; ++i) {
        set.slots[slot_of(word_key(kStopWords[i]), set.multiplier)] = word_key(kStopWords[i]);
    }
    return set;
}

constexpr StopWordSet kStopWordSet = make_stop_word_set();

static_assert([] {
    for (const char* entry : kStopWords) {
        std::size_t n = 0;
        while (entry[n] != '\0') ++n;
        if (n > kLongestStopWord) return false;
    }
    return true;
}());

void put_marker(File& index, std::int32_t offset) {
    auto v = static_cast<std::uint32_t>(offset);
    index.put(0x00);
    index.put(static_cast<unsigned char>(v));
    index.put(static_cast<unsigned char>(v >> 8));
    index.put(static_cast<unsigned char>(v >> 16));
    index.put(static_cast<unsigned char>(v >> 24));
}

}  // namespace

File index_text_file(Console& console, File& text, File& index, std::string_view index_name) {
    // The text is read in blocks of its bytes as stored and the text-mode rules are applied
    // here: 0x1A ends the text, and CR and LF, alone or paired, are both mere separators, so
    // the words and sentences come out as a character-by-character read gives them, and the
    // offset after a "." is the block's start plus the byte's place in it.
    constexpr std::size_t kBlock = 32 * 1024;
    std::array<unsigned char, kBlock> block;
    std::array<unsigned char, kBlock + 2> pairs;   // at most one pair per two bytes, plus one
    std::size_t n_pairs = 0;
    auto flush_pairs = [&] {
        index.write(std::string_view(reinterpret_cast<const char*>(pairs.data()), n_pairs));
        n_pairs = 0;
    };

    // The current word; count is 0 between words. A word of any length counts and sums all of
    // its letters (none are stored), so a word longer than 28 letters gets the signature the
    // search side computes for it. A word may run on from one block into the next.
    std::uint64_t count = 0;
    std::uint64_t sum = 0;
    std::uint64_t key = 0;
    unsigned char first = 0;

    put_marker(index, 0);
    std::int64_t block_start = text.tell();
    bool ended = false;
    while (!ended) {
        std::size_t n = text.read(block.data(), block.size());
        if (n == 0) break;
        // 0x1A ends the text for good; a word being collected there is dropped.
        if (const void* eof = std::memchr(block.data(), 0x1A, n)) {
            n = static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - block.data());
            ended = true;
        }
        std::size_t i = 0;
        while (i < n) {
            if (count == 0) {   // runs of separators are skipped
                while (i < n && kUpperLetter[block[i]] == 0) ++i;
                if (i == n) break;
                first = kUpperLetter[block[i]];
            }
            for (; i < n; ++i) {
                unsigned char upper = kUpperLetter[block[i]];
                if (upper == 0) break;
                sum += upper;
                key = (key << 5) | (upper & 31u);
                ++count;
            }
            if (i == n) break;

            // The word ends at the separator block[i].
            unsigned stop = static_cast<unsigned>(count <= kLongestStopWord) &
                            (kStopWordSet.slots[slot_of(key, kStopWordSet.multiplier)] == key);
            pairs[n_pairs] = first;
            pairs[n_pairs + 1] = signature_byte(static_cast<unsigned>(count & 0xFF),
                                                static_cast<unsigned>(sum));
            n_pairs += 2 * static_cast<std::size_t>(~stop & 1u);
            count = 0;
            sum = 0;
            key = 0;
            if (block[i++] != '.') continue;

            flush_pairs();
            std::int64_t offset = block_start + static_cast<std::int64_t>(i);
            if (offset >= kOffsetLimit) {
                print(console, "text past 16 mib not indexed in %s\n", text.name().c_str());
                ended = true;
                break;
            }
            put_marker(index, static_cast<std::int32_t>(offset));
            if (index.failed()) ended = true;   // the disk is full: no use reading on
        }
        flush_pairs();
        block_start += static_cast<std::int64_t>(n);
    }
    put_marker(index, -1);

    File reopened;
    if (!index.close()) {
        remove_file(index_name);
        print(console, "unable to write %.*s\n", static_cast<int>(index_name.size()),
              index_name.data());
        return reopened;
    }
    reopened.open(index_name, FileMode::read, FileKind::binary);
    return reopened;
}

}  // namespace mirdan::index
