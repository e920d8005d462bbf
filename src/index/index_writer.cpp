// Index a text file: one pass over the text, one pair per word that is not a stop word and a
// sentence marker after every "." that directly follows a letter.
#include "index/index_writer.hpp"

#include <array>
#include <cstdint>

#include "index/character_class.hpp"
#include "index/signature.hpp"
#include "index/signature_map.hpp"
#include "platform/format.hpp"

namespace mirdan::index {

namespace {

// Offsets are stored in 24 bits; a sentence that starts at 16 MiB or later cannot be recorded.
constexpr std::int64_t kOffsetLimit = std::int64_t{1} << 24;

// The word buffer keeps 28 letters; a longer word still counts and sums all of its letters,
// so that its signature is the one the search side computes for it.
constexpr std::size_t kWordLetters = 28;

// The signatures of the stop words: a word whose signature is not here is no stop word, which
// spares the list walk for nearly every word of a text.
const SignatureMap kStopSignatures = [] {
    SignatureMap map{};
    for (const char* entry : kStopWords) {
        unsigned count = 0, sum = 0;
        for (const char* p = entry; *p != '\0'; ++p) {
            sum += static_cast<unsigned char>(*p);
            ++count;
        }
        if (count > 0) set_signature_bit(map, static_cast<unsigned char>(entry[0]), signature_byte(count, sum));
    }
    return map;
}();

void put_offset(File& index, std::int32_t offset) {
    std::uint32_t v = static_cast<std::uint32_t>(offset);
    index.put(0x00);
    index.put(static_cast<unsigned char>(v));
    index.put(static_cast<unsigned char>(v >> 8));
    index.put(static_cast<unsigned char>(v >> 16));
    index.put(static_cast<unsigned char>(v >> 24));
}

}  // namespace

File index_text_file(Console& console, File& text, File& index, std::string_view index_name) {
    std::array<char, kWordLetters + 2> word{};
    std::uint32_t count = 0;      // letters of the current word; 0 between words
    std::uint16_t sum = 0;
    unsigned char first = 0;

    put_offset(index, 0);
    for (;;) {
        int ch = text.get();
        if (ch < 0) break;   // a word still being collected is dropped
        unsigned char c = static_cast<unsigned char>(ch);
        if (is_letter(c)) {
            c = upper_case(c);
            if (count < kWordLetters) word[count] = static_cast<char>(c);
            if (count == 0) first = c;
            sum = static_cast<std::uint16_t>(sum + c);
            ++count;
            continue;
        }
        if (count == 0) continue;

        std::size_t stored = count < kWordLetters ? count : kWordLetters;
        unsigned char sig = signature_byte(count & 0xFFu, sum);
        if (!has_signature(kStopSignatures, first, sig) ||
            !is_stop_word(std::string_view(word.data(), stored))) {
            index.put(first);
            index.put(sig);
        }
        count = 0;
        sum = 0;
        if (c != '.') continue;

        std::int64_t offset = text.tell();
        if (offset >= kOffsetLimit) {
            print(console, "text past 16 mib not indexed in %.*s\n",
                  static_cast<int>(index_name.size()), index_name.data());
            break;
        }
        put_offset(index, static_cast<std::int32_t>(offset));
        if (index.failed()) break;   // the disk is full: no use reading on
    }
    put_offset(index, -1);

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
