// Any text through the index writer: the index parses back to the sentences of the text, and a
// scan for every pair of a sentence finds that sentence's offset.
#include <string>
#include <vector>

#include "files/file.hpp"
#include "fuzz/fuzz_support.hpp"
#include "index/character_class.hpp"
#include "index/index_writer.hpp"
#include "support/design_scan.hpp"
#include "index/signature.hpp"

using mirdan::files::File;
using mirdan::files::FileKind;
using mirdan::files::FileMode;

using namespace mirdan;

namespace {

// Equality compares the pairs in text order with repeats kept, so an index that reorders or merges
// them counts as different.
struct Sentence {
    std::int32_t offset = 0;
    std::vector<std::pair<unsigned char, unsigned char>> pairs;
    bool operator==(const Sentence&) const = default;
};

// The sentences of a text as the index must hold them, worked out on the bytes in memory.
std::vector<Sentence> model(std::string_view data) {
    // One sentence at offset 0 exists before any byte is read, so even an empty text must yield
    // one marker.
    std::vector<Sentence> out(1);
    std::string word;
    unsigned count = 0, sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        // A word still open here, or at the end of the data, is dropped: only a following
        // non-letter turns it into a pair.
        if (c == 0x1A) break;
        std::size_t next = i + 1;
        if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
            c = '\n';
            next = i + 2;
            ++i;
        }
        if (index::is_letter(c)) {
            unsigned char u = index::upper_case(c);
            if (word.size() < 28) word.push_back(static_cast<char>(u));
            ++count;
            sum += u;
            continue;
        }
        // A full stop with no word directly before it opens no sentence: in "Cat 3. Dog" the blank
        // has already closed "Cat", so the stop is skipped here.
        if (count == 0) continue;
        // Only the first 28 letters are stored while count and sum run on, so a longer word is
        // kept without trusting a stop-word match on its cut form.
        if (!index::is_stop_word(word) || count > 28) {
            out.back().pairs.emplace_back(static_cast<unsigned char>(word[0]),
                                          index::signature_byte(count, sum));
        }
        if (c == '.') {
            Sentence s;
            // The offset is that of the byte after the full stop: 4 for "Cat. Dog". A final full
            // stop still opens a sentence, with no pairs.
            s.offset = static_cast<std::int32_t>(next & 0xFFFFFF);
            out.push_back(s);
        }
        word.clear();
        count = sum = 0;
    }
    return out;
}

std::vector<Sentence> parse(std::string_view index) {
    std::vector<Sentence> out;
    std::size_t i = 0;
    for (;;) {
        fuzz::check(i < index.size(), "index ends with its end marker");
        // Zero marks a sentence only where a pair could start; stepping over pairs two bytes at a
        // time keeps a zero second byte from being taken for a marker.
        if (index[i] == 0) {
            fuzz::check(i + 5 <= index.size(), "whole marker");
            std::uint32_t v = 0;
            // The offset is stored low byte first, so 04 00 00 00 reads as 4.
            for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(index[i + 1 + static_cast<std::size_t>(k)]);
            i += 5;
            if (v == 0xFFFFFFFFu) {
                fuzz::check(i == index.size(), "nothing after the end marker");
                return out;
            }
            Sentence s;
            s.offset = static_cast<std::int32_t>(v);
            out.push_back(s);
        } else {
            fuzz::check(!out.empty() && i + 2 <= index.size(), "pair inside a sentence");
            out.back().pairs.emplace_back(static_cast<unsigned char>(index[i]),
                                          static_cast<unsigned char>(index[i + 1]));
            i += 2;
        }
    }
}

}  // namespace

// Whether the map holds the signature's bit; letters A to Z only, as the map is kept.
bool has_signature(const index::SignatureMap& map, unsigned char first, unsigned char byte) {
    if (!index::has_letter_row(first)) return false;
    // Each letter has a row of 16 words of 16 bits: 'C' (0x43) with byte 0x83 is bit 3 of word 3 *
    // 16 + 8 = 56.
    return (map[static_cast<std::size_t>(first - 0x40) * 16 + (byte >> 4)] >> (byte & 15)) & 1u;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // At this size a text has at most 2048 words, well under the 10000 scan calls allowed below,
    // and its offsets fit in 24 bits.
    if (size > 4096) return 0;
    fuzz::enter_scratch_directory();
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    fuzz::write_bytes("T.TXT", data);
    File text, index;
    fuzz::check(text.open("T.TXT", FileMode::read, FileKind::text), "open text");
    fuzz::check(index.open("T.HSH", FileMode::write, FileKind::binary), "create index");
    File reopened = std::move(index::index_text_file(text, index, "T.HSH").index);
    fuzz::check(reopened.is_open(), "index reopened");

    std::vector<Sentence> sentences = parse(fuzz::read_bytes("T.HSH"));
    fuzz::check(sentences == model(data), "index holds the sentences of the text");

    index::ScanState state;
    index::SignatureMap map{};
    for (const Sentence& s : sentences) {
        for (auto [first, byte] : s.pairs) {
            // Each scan carries on from the file position, so every pair starts again from the
            // top.
            reopened.seek(0);
            bool found = false;
            for (int calls = 0; calls < 10000; ++calls) {
                std::int32_t at = index::scan_index(state, map, reopened, first, byte);
                if (at < 0) break;
                // Earlier sentences may hold the same pair: for the second sentence of "Cat. Cat."
                // the hit at 0 is passed over before 4.
                if (at == s.offset) {
                    found = true;
                    break;
                }
            }
            fuzz::check(found, "scan finds every pair at its sentence");
            // The map is kept across all pairs, so the bit may come from an earlier scan.
            fuzz::check(has_signature(map, first, byte), "hit collected into the map");
        }
    }
    return 0;
}
