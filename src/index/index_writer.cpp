// Index a text file: one pass over the text, one pair per word that is not a stop word and a
// sentence marker after every "." that directly follows a letter.
#include "index/index_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/format.hpp"
#include "base/load8.hpp"
#include "files/file_image.hpp"
#include "index/character_class.hpp"
#include "index/index_format.hpp"
#include "index/signature.hpp"
#include "index/text_classifier.hpp"
#include "system/signals.hpp"

namespace mirdan::index {

using base::format;
using base::load8;
using files::AtomicFile;
using files::File;
using files::FileImage;
using files::FileKind;
using files::FileMode;
using files::remove_file;
using system::check_signals;

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// The low 5 bits of each byte of v, packed: those of byte j go to bits 5j to 5j + 4.
constexpr std::uint64_t pack_letter_codes(std::uint64_t v) {
    v &= 0x1F * kEveryByte;
    v = (v & 0x001F001F001F001FULL) | ((v & 0x1F001F001F001F00ULL) >> 3);   // 10 bits in 16
    v = (v & 0x000003FF000003FFULL) | ((v & 0x03FF000003FF0000ULL) >> 6);   // 20 bits in 32
    return (v & 0xFFFFF) | ((v >> 32) << 20);
}

// A word of up to 12 letters is identified by its letters' codes (A = 1 to Z = 26, either
// case), 5 bits each, the first letter in the lowest bits. The stop words (none longer than 9
// letters) sit in a hash set of such keys whose multiplier is chosen so that no two of them
// share a slot: the test at a word end is one multiply, one load and one compare, with no walk
// of the list.
constexpr unsigned kLongestStopWord = 9;
constexpr unsigned kSlotBits = 8;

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
constexpr std::uint64_t kStopWordMultiplier = 0xeaf3bd5dee608e29ull;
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

// 1 when the word of len letters whose first up to sixteen letters are the bytes from head
// (zero past the word's letters are not needed: they are masked off here) is a stop word.
unsigned stop_word(const unsigned char* head, std::size_t len) {
    // Eight letters, then the ninth: the key has five bits a letter, the first lowest.
    std::uint64_t low = load8(head);
    std::uint64_t high = load8(head + 8);
    std::uint64_t low_mask = len >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * len)) - 1;
    std::uint64_t high_mask = len >= 9 ? 0xFF : 0;
    std::uint64_t key = pack_letter_codes(low & low_mask) | pack_letter_codes(high & high_mask) << 40;
    unsigned short_enough = len <= kLongestStopWord;
    unsigned listed = kStopWordSet.slots[slot_of(key, kStopWordSet.multiplier)] == key;
    return short_enough & listed;
}

// Where the text ends: at its first 0x1A, or after its last byte. Searched a step at a time,
// each step's pages given back before the next.
std::size_t end_of_text(std::span<const unsigned char> bytes, FileImage& image) {
    constexpr std::size_t kStep = 4 * 1024 * 1024;
    for (std::size_t i = 0; i < bytes.size(); i += kStep) {
        const std::size_t n = std::min(kStep, bytes.size() - i);
        if (const void* eof = std::memchr(bytes.data() + i, 0x1A, n)) {
            return static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - bytes.data());
        }
        image.release_pages_before(i + n);
    }
    return bytes.size();
}

// True when bytes (the text from offset at on, up to its end) hold a letter.
bool holds_a_letter(std::span<const unsigned char> bytes, FileImage& image, std::size_t at) {
    constexpr std::size_t kStep = 4 * 1024 * 1024;
    for (std::size_t i = 0; i < bytes.size(); i += kStep) {
        const std::size_t n = std::min(kStep, bytes.size() - i);
        if (std::any_of(bytes.begin() + i, bytes.begin() + i + n, is_letter)) return true;
        image.release_pages_before(at + i + n);
    }
    return false;
}

// The pass over the text's bytes as stored (all, an image of the whole file) into index, which
// is left open; notes a cut in build. The text-mode rules are applied here: 0x1A ends the
// text, and CR and LF, alone or paired, are both mere separators, so the words and sentences
// come out as a character-by-character read gives them, and the offset after a "." is the
// byte's place in the file plus one.
void write_pass(std::span<const unsigned char> all, FileImage& image, File& text, File& index,
                IndexBuild& build, ClassifierKind kind) {
    const Classifier classify = classifier(kind);
    // Every pass reads the text from its first byte, whatever it has read before.
    constexpr std::size_t from = 0;
    // Only the bytes the text held when it was opened: a text that grows meanwhile cannot keep
    // the build going, and the offsets stay those of the text that was read.
    std::size_t end = std::min(all.size(), static_cast<std::size_t>(std::max<std::int64_t>(text.size_at_open(), 0)));
    end = end_of_text(all.first(end), image);
    const unsigned char* bytes = all.data();
    // The last chunk, and a word's head that would be read past the image, are taken from a
    // copy with zero bytes (no letters) after them.
    constexpr std::size_t kHead = 16;
    constexpr std::size_t kSignalCheck = 32 * 1024;
    constexpr std::size_t kReleaseStep = 4 * 1024 * 1024;
    std::array<unsigned char, 64 + kHead> tail{};
    std::array<unsigned char, 2 * kHead> head_copy{};

    // Pairs and markers go into one buffer, written out when it is nearly full.
    constexpr std::size_t kOut = 32 * 1024;
    constexpr std::size_t kMostPerChunk = 32 * (kPairSize + kMarkerSize);
    std::array<unsigned char, kOut> out;
    std::size_t n_out = 0;
    auto put_marker = [&](std::int32_t offset) {
        std::array<char, kMarkerSize> marker = encode_marker(offset);
        std::memcpy(out.data() + n_out, marker.data(), kMarkerSize);
        n_out += kMarkerSize;
    };
    auto flush = [&] {
        index.write(std::string_view(reinterpret_cast<const char*>(out.data()), n_out));
        n_out = 0;
    };

    put_marker(0);
    // The word being collected: where it starts, the running sum before it, its first bytes.
    std::size_t word_start = 0;
    std::uint8_t sum_before = 0;
    std::uint8_t carried = 0;            // the running sum before the chunk
    std::uint64_t letter_before = 0;     // whether the byte before the chunk is a letter
    bool stopped = false;                // by the 16 MiB limit or a failed write
    TextChunk chunk;
    for (std::size_t at0 = from; at0 < end && !stopped; at0 += 64) {
        // A pending Ctrl-C or SIGTERM ends the program here, every 32 KiB of text, and the
        // unwinding removes the unfinished index.
        if ((at0 - from) % kSignalCheck == 0) check_signals();
        // The pages read so far are given back as the pass goes, so that a text of any size
        // keeps no more than a few MiB of itself in memory.
        if (at0 % kReleaseStep == 0 && at0 > 0) image.release_pages_before(at0 - kHead);
        const std::size_t here = std::min<std::size_t>(64, end - at0);
        const unsigned char* p = bytes + at0;
        if (here < 64) {
            std::memcpy(tail.data(), p, here);
            p = tail.data();
        }
        classify(p, carried, chunk);
        // The words are found from where letters and separators meet: an edge is a letter
        // after a separator (a word starts) or a separator after a letter (the word ends at
        // that separator).
        std::uint64_t edges = chunk.letters ^ (chunk.letters << 1 | letter_before);
        if (here < 64) edges &= (std::uint64_t{1} << here) - 1;
        // First every word that ends in the chunk, then their records: the stop-word tests of
        // a chunk's words are then independent of each other, and only the writing of the
        // records waits for them.
        struct Ending {
            unsigned char first, sig;
            unsigned stop;
            std::size_t at;   // of the separator
        };
        std::array<Ending, 32> endings;
        std::size_t n_endings = 0;
        for (; edges != 0; edges &= edges - 1) {
            unsigned bit = static_cast<unsigned>(std::countr_zero(edges));
            std::uint8_t sum_through = bit ? chunk.sums[bit - 1] : carried;
            if ((chunk.letters >> bit) & 1) {
                word_start = at0 + bit;
                sum_before = sum_through;
                continue;
            }
            const std::size_t at = at0 + bit;
            const std::size_t len = at - word_start;
            const unsigned char* head = bytes + word_start;
            if (word_start + kHead > all.size()) {   // the last bytes of the image
                std::size_t have = all.size() - word_start;
                std::memcpy(head_copy.data(), head, have);
                std::memset(head_copy.data() + have, 0, kHead);
                head = head_copy.data();
            }
            endings[n_endings++] = {upper_case(head[0]),
                                    signature_byte(static_cast<unsigned>(len & 0xFF),
                                                   static_cast<std::uint8_t>(sum_through - sum_before)),
                                    stop_word(head, len), at};
        }
        for (std::size_t e = 0; e < n_endings; ++e) {
            // The word's pair is always stored, and kept unless the word is a stop word:
            // stop words come too often and too irregularly for a branch on them.
            out[n_out] = endings[e].first;
            out[n_out + 1] = endings[e].sig;
            n_out += kPairSize * (1 - endings[e].stop);
            if (bytes[endings[e].at] != '.') continue;
            std::int64_t offset = static_cast<std::int64_t>(endings[e].at) + 1;
            if (offset >= kOffsetLimit) {
                // Said only when a word was left out: a text that ends with this full stop
                // has every sentence indexed.
                build.cut_at_limit = holds_a_letter(all.subspan(endings[e].at, end - endings[e].at), image,
                                                    endings[e].at);
                stopped = true;
                break;
            }
            put_marker(static_cast<std::int32_t>(offset));
        }
        carried = chunk.sums[here - 1];
        letter_before = (chunk.letters >> (here - 1)) & 1;
        if (n_out > kOut - kMostPerChunk) {
            flush();
            if (index.failed()) stopped = true;   // the disk is full: no use reading on
        }
    }
    // A word still being collected at the end of the text is dropped.
    put_marker(kEndOffset);
    flush();
    text.seek(static_cast<std::int64_t>(end));
}

// The pass from a mapping of the text. A text cut short beneath it while the pass ran (another
// program truncating it) has given zeros for the bytes it lost: the index is then written
// afresh from a copy of what the text holds now.
void write_index(File& text, File& index, IndexBuild& build, ClassifierKind kind) {
    FileImage image = FileImage::of(text);
    write_pass(image.bytes(), image, text, index, build, kind);
    if (image.intact()) return;
    image = FileImage();
    std::string name = index.name();
    index.open(name, FileMode::write, FileKind::binary);
    build = IndexBuild();
    FileImage copy = FileImage::copy_of(text);
    write_pass(copy.bytes(), copy, text, index, build, kind);
}

}  // namespace

IndexBuild index_text_file(File& text, AtomicFile& index, [[maybe_unused]] std::string_view index_name) {
    IndexBuild build;
    write_index(text, index.file(), build, best_classifier());
    // The index carries the time its text had when it was opened, before a byte of it was
    // read: a text changed after that moment is newer than its index, however soon after.
    index.stamp_at_commit(text.modified_at_open());
    // What is read back is the index written here, whatever another writer puts under its
    // name afterwards. A failed commit leaves the old index as it was: it is stale or shared
    // and is rebuilt at its next use, or it was good and stays so.
    if (!index.commit(build.index, FileKind::binary)) build.write_failed = true;
    return build;
}

IndexBuild index_text_file(File& text, File& index, std::string_view index_name) {
    return index_text_file(text, index, index_name, best_classifier());
}

IndexBuild index_text_file(File& text, File& index, std::string_view index_name,
                           ClassifierKind kind) {
    IndexBuild build;
    write_index(text, index, build, kind);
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
