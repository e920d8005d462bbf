// Index a text file: one pass over the text, one pair per word that is not a stop word and a
// sentence marker after every "." that directly follows a letter.
#include "index/index_writer.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "index/character_class.hpp"
#include "index/index_format.hpp"
#include "index/signature.hpp"
#include "platform/format.hpp"
#include "platform/load8.hpp"
#include "platform/terminal_console.hpp"

namespace mirdan::index {

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// 0x80 in each byte of w that is an ASCII letter, nothing elsewhere. Each byte is folded to
// lower case with its top bit dropped, so that adding to it never carries into the next byte;
// a letter is then at least 'a', below '{', and had its top bit clear.
constexpr std::uint64_t letter_bytes(std::uint64_t w) {
    std::uint64_t folded = (w | 0x20 * kEveryByte) & (0x7F * kEveryByte);
    std::uint64_t from_a = folded + (0x80 - 'a') * kEveryByte;
    std::uint64_t past_z = folded + (0x80 - 'z' - 1) * kEveryByte;
    return from_a & ~past_z & ~w & (0x80 * kEveryByte);
}

// Bit k is set when byte k of the 64 bytes from p is a letter. The multiply gathers the lowest
// bit of each of eight bytes into the top byte, in order; no two of its partial products meet.
std::uint64_t letter_mask(const unsigned char* p) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t bits = letter_bytes(load8(p + 8 * k)) >> 7;
        mask |= ((bits * 0x0102040810204080ULL) >> 56) << (8 * k);
    }
    return mask;
}

// The low 5 bits of each byte of v, packed: those of byte j go to bits 5j to 5j + 4.
constexpr std::uint64_t pack_letter_codes(std::uint64_t v) {
    v &= 0x1F * kEveryByte;
    v = (v & 0x001F001F001F001FULL) | ((v & 0x1F001F001F001F00ULL) >> 3);   // 10 bits in 16
    v = (v & 0x000003FF000003FFULL) | ((v & 0x03FF000003FF0000ULL) >> 6);   // 20 bits in 32
    return (v & 0xFFFFF) | ((v >> 32) << 20);
}

// The sum of the low nibbles of the bytes of v (at most 8 x 15, so no partial sum carries).
constexpr std::uint64_t nibble_sum(std::uint64_t v) {
    return ((v & (0x0F * kEveryByte)) * kEveryByte) >> 56;
}

// A word of up to 12 letters is identified by its letters' codes (A = 1 to Z = 26, either
// case), 5 bits each, the first letter in the lowest bits. The stop words (none longer than 9
// letters) sit in a hash set of such keys whose multiplier is chosen so that no two of them
// share a slot: the test at a word end is one multiply, one load and one compare, with no walk
// of the list.
constexpr unsigned kLongestStopWord = 9;
constexpr unsigned kSlotBits = 11;

struct StopWordSet {
    std::array<std::uint64_t, std::size_t{1} << kSlotBits> slots{};
    std::uint64_t multiplier = 0;
};

constexpr std::uint64_t word_key(const char* upper) {
    std::uint64_t key = 0;
    for (unsigned j = 0; upper[j] != '\0'; ++j) {
        key |= std::uint64_t{static_cast<unsigned char>(upper[j]) & 31u} << (5 * j);
    }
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
constexpr std::uint64_t kStopWordMultiplier = 0x629f6fbed82c07cdull;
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

// The word being collected. A word of any length counts and sums all of its letters (none
// are stored), so a word longer than 28 letters gets the signature the search side computes
// for it. Only the low nibble of the sum of the upper-cased letters reaches the signature,
// and an upper-cased letter has the low nibble of the letter as written.
struct Word {
    std::uint64_t count = 0;   // 0 between words
    std::uint64_t sum = 0;     // of the letters' low nibbles
    std::uint64_t key = 0;     // exact for words of up to kLongestStopWord letters
    unsigned char first = 0;

    // Adds the n letters from p, eight at a time; up to eight bytes past them are read
    // (and ignored), so they must be readable.
    void add_letters(const unsigned char* p, std::size_t n) {
        if (n == 0) return;
        if (count == 0) first = upper_case(p[0]);
        for (; n > 8; p += 8, n -= 8) add_eight(load8(p), 8);
        add_eight(load8(p) & (~std::uint64_t{0} >> (64 - 8 * n)), static_cast<unsigned>(n));
    }

    // 1 for a stop word, else 0. Both tests are made, with no branch between them.
    unsigned is_stop_word() const {
        unsigned short_enough = count <= kLongestStopWord;
        unsigned listed = kStopWordSet.slots[slot_of(key, kStopWordSet.multiplier)] == key;
        return short_enough & listed;
    }

    unsigned char signature() const {
        return signature_byte(static_cast<unsigned>(count & 0xFF), static_cast<unsigned>(sum));
    }

private:
    // Up to eight letters as the bytes of v, the bytes past them zero.
    void add_eight(std::uint64_t v, unsigned n) {
        if (count <= kLongestStopWord) key |= pack_letter_codes(v) << (5 * count);
        sum += nibble_sum(v);
        count += n;
    }
};

// The pass over the text into index, which is left open; notes a cut in build.
void write_index(File& text, File& index, IndexBuild& build) {
    // The text is read in blocks of its bytes as stored and the text-mode rules are applied
    // here: 0x1A ends the text, and CR and LF, alone or paired, are both mere separators, so
    // the words and sentences come out as a character-by-character read gives them, and the
    // offset after a "." is the block's start plus the byte's place in it.
    constexpr std::size_t kBlock = 32 * 1024;
    // Past the bytes read, 64 zero bytes (no letters): the letter mask of the last 64-byte
    // chunk and the last eight-byte read of a word may reach into them.
    constexpr std::size_t kPadding = 64;
    std::array<unsigned char, kBlock + kPadding> block;
    std::array<unsigned char, kBlock + 2> pairs;   // at most one pair per two bytes, plus one
    std::size_t n_pairs = 0;
    auto flush_pairs = [&] {
        index.write(std::string_view(reinterpret_cast<const char*>(pairs.data()), n_pairs));
        n_pairs = 0;
    };

    Word word;   // may run on from one block into the next
    write_marker(index, 0);
    std::int64_t block_start = text.tell();
    bool at_text_end = false;
    bool stopped = false;   // by the 16 MiB limit or a failed write
    while (!at_text_end && !stopped) {
        // A pending Ctrl-C or SIGTERM ends the program here, at once, and the unwinding
        // removes the unfinished index.
        check_signals();
        // Only the bytes the text held when it was opened: a text that grows meanwhile
        // cannot keep the build going, and the offsets stay those of the text that was read.
        std::int64_t left = text.size_at_open() - block_start;
        if (left <= 0) break;
        std::size_t n = text.read(block.data(), left < static_cast<std::int64_t>(kBlock)
                                                     ? static_cast<std::size_t>(left)
                                                     : kBlock);
        if (n == 0) break;
        // 0x1A ends the text for good; a word being collected there is dropped.
        if (const void* eof = std::memchr(block.data(), 0x1A, n)) {
            n = static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - block.data());
            at_text_end = true;
        }
        std::memset(block.data() + n, 0, kPadding);

        // The words are found 64 bytes at a time from where letters and separators meet: an
        // edge is a letter after a separator (a word starts) or a separator after a letter
        // (the word ends at that separator).
        std::size_t word_start = 0;   // of the word being collected, 0 for one run on
        std::uint64_t letter_before = word.count != 0 ? 1 : 0;   // the byte before the chunk
        for (std::size_t chunk = 0; chunk < n && !stopped; chunk += 64) {
            std::uint64_t letters = letter_mask(block.data() + chunk);
            std::uint64_t edges = letters ^ (letters << 1 | letter_before);
            letter_before = letters >> 63;
            if (n - chunk < 64) edges &= (std::uint64_t{1} << (n - chunk)) - 1;
            for (; edges != 0; edges &= edges - 1) {
                unsigned bit = static_cast<unsigned>(std::countr_zero(edges));
                std::size_t at = chunk + bit;
                if ((letters >> bit) & 1) {
                    word_start = at;
                    continue;
                }
                // The word's pair is always stored, and kept unless the word is a stop word:
                // stop words come too often and too irregularly for a branch on them.
                word.add_letters(block.data() + word_start, at - word_start);
                pairs[n_pairs] = word.first;
                pairs[n_pairs + 1] = word.signature();
                n_pairs += 2 * (1 - word.is_stop_word());
                word = Word();
                if (block[at] != '.') continue;

                flush_pairs();
                std::int64_t offset = block_start + static_cast<std::int64_t>(at) + 1;
                if (offset >= kOffsetLimit) {
                    build.cut_at_limit = true;
                    stopped = true;
                    break;
                }
                write_marker(index, static_cast<std::int32_t>(offset));
                if (index.failed()) {   // the disk is full: no use reading on
                    stopped = true;
                    break;
                }
            }
        }
        if (n > 0 && is_letter(block[n - 1])) {   // the word runs on into the next block
            word.add_letters(block.data() + word_start, n - word_start);
        }
        flush_pairs();
        block_start += static_cast<std::int64_t>(n);
    }
    write_marker(index, -1);
}

}  // namespace

IndexBuild index_text_file(File& text, AtomicFile& index, std::string_view index_name) {
    IndexBuild build;
    write_index(text, index.file(), build);
    if (!index.commit()) {
        // The old index goes too: it was to be replaced, so it is not to be trusted either.
        remove_file(index_name);
        build.write_failed = true;
        return build;
    }
    build.index.open(index_name, FileMode::read, FileKind::binary);
    return build;
}

IndexBuild index_text_file(File& text, File& index, std::string_view index_name) {
    IndexBuild build;
    write_index(text, index, build);
    if (!index.close()) {
        remove_file(index_name);
        build.write_failed = true;
        return build;
    }
    build.index.open(index_name, FileMode::read, FileKind::binary);
    return build;
}

std::string build_notes(const IndexBuild& build, std::string_view text_name,
                        std::string_view index_name) {
    std::string notes;
    if (build.cut_at_limit) {
        notes += format("text past 16 mib not indexed in %.*s\n", static_cast<int>(text_name.size()),
                        text_name.data());
    }
    if (build.write_failed) {
        notes += format("unable to write %.*s\n", static_cast<int>(index_name.size()),
                        index_name.data());
    }
    return notes;
}

}  // namespace mirdan::index
