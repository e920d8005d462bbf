// Index a text file: one pass over the text, one pair per word that is not a stop word and a
// sentence marker after every "." that directly follows a letter.
#include "index/index_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <span>

#include "base/format.hpp"
#include "base/load8.hpp"
#include "files/file_image.hpp"
#include "index/character_class.hpp"
#include "index/index_format.hpp"
#include "index/signature.hpp"
#include "index/stop_word_hash.hpp"
#include "index/text_classifier.hpp"
#include "system/signals.hpp"
#include "system/workers.hpp"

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

constexpr std::size_t kChunk = 64;               // bytes classified at a time
constexpr std::size_t kHead = 16;                // bytes read from a word's first letter on
constexpr std::size_t kSignalCheck = 32 * 1024;  // a pending signal is taken this often
constexpr std::size_t kReleaseStep = 1024 * 1024;   // eight builds at once hold a MiB each

// Little-endian stores of the records' bytes; a store may write past the record's own bytes,
// into room the output buffer keeps for it.
inline void store_le(unsigned char* p, std::uint64_t v, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, n);
    } else {
        for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// The place of the lowest set bit of v, which is not 0.
inline std::size_t lowest_bit(std::uint64_t v) {
#if defined(__GNUC__)
    return static_cast<std::size_t>(__builtin_ctzll(v));
#else
    return static_cast<std::size_t>(std::countr_zero(v));
#endif
}

// Where the text ends, searched from offset from: at its first 0x1A, or after its last byte.
// Searched a step at a time, each step's pages given back before the next.
std::size_t end_of_text(std::span<const unsigned char> bytes, FileImage& image, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); i += kReleaseStep) {
        const std::size_t n = std::min(kReleaseStep, bytes.size() - i);
        if (const void* eof = std::memchr(bytes.data() + i, 0x1A, n)) {
            return static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - bytes.data());
        }
        image.release_pages_before(i + n);
    }
    return bytes.size();
}

// True when bytes (the text from offset at on, up to its end) hold a letter.
bool holds_a_letter(std::span<const unsigned char> bytes, FileImage& image, std::size_t at) {
    for (std::size_t i = 0; i < bytes.size(); i += kReleaseStep) {
        const std::size_t n = std::min(kReleaseStep, bytes.size() - i);
        if (std::any_of(bytes.begin() + i, bytes.begin() + i + n, is_letter)) return true;
        image.release_pages_before(at + i + n);
    }
    return false;
}

// The pass over a text's bytes as stored (all, an image of the whole file) into an index, 64
// bytes at a time, in three steps: the text range (where the text ends: at the size it had
// when opened, or at its first 0x1A, which the classifier finds with the letters), the word
// endings (for each word that ends, its pair, whether it is a stop word and whether a "." ends
// it) and the records they give. The text-mode rules are applied here: 0x1A ends the text, and
// CR and LF, alone or paired, are both mere separators, so the words and sentences come out as
// a character-by-character read gives them, and the offset after a "." is the byte's place in
// the file plus one.
//
// Nearly all of a text goes by the fast steps, which read the 64 bytes and each word's first
// kHead bytes straight from the image and test nothing per word. The careful steps take the
// rest: the last bytes of the image (from a copy with zero bytes, no letters, after them), the
// bytes from just below the limit of the offsets on, and the 64 bytes that hold a 0x1A.
class IndexPass {
public:
    IndexPass(std::span<const unsigned char> all, FileImage& image, File& text, File& index,
              IndexBuild& build, Classifier classify, std::int64_t offset_limit)
        : all_(all), bytes_(all.data()), image_(image), text_(text), index_(index), build_(build),
          classify_(classify), offset_limit_(offset_limit) {}

    // Writes the whole index into the index file, which is left open; leaves the text at the
    // place the text ends.
    void run();
    // The pass runs on one of workers: it ends early (with nothing of use) once they stop.
    void runs_on(const system::Workers& workers) { workers_ = &workers; }

    // How a slice of the text ended.
    struct SliceEnd {
        bool text_ended = false;   // at a 0x1A or at the first sentence past the offsets' limit
        bool at_limit = false;     // at that sentence, whose full stop is at stopped_at
        std::size_t stopped_at = 0;
        std::size_t end = 0;       // where the text ends, when it ended here
    };
    // The records of the bytes from `from` (just after a full stop that ends a sentence, or 0)
    // to `to` (just after one, or the text's end) into out, without the first marker and the
    // end marker, as the whole pass writes them there; the text is left alone. Ends early,
    // with nothing of use, once workers are stopping.
    SliceEnd run_slice(std::size_t from, std::size_t to, std::string& out,
                       const system::Workers& workers);

private:
    // The words of the 64 bytes from at0 classified into chunk_, up to the first byte that
    // valid leaves out. Where words start is kept twice: at the bits of their first letters,
    // and one bit higher with bit 0 for the word carried in, so that the n-th of those and the
    // n-th end (the separator after a word's last letter) are one word's. The running sum
    // before byte i is sums[i + 1]; that before the word carried in is sums[0].
    struct ChunkWords {
        std::size_t at0;
        std::size_t carried_delta;   // the start of the word carried in, less at0 - 1
        std::uint64_t letters;
        std::uint64_t starts;        // at the bits of the first letters
        std::uint64_t word_starts;   // one bit higher, the word carried in at bit 0
        std::uint64_t ends;
        std::array<std::uint8_t, kChunk + 2> sums;
    };
    // A word that ends: the offset just after its separator, its pair, how many of the pair's
    // bytes are kept (none for a stop word) and how many of the bytes of the marker its
    // separator gives (none but after a ".").
    struct Ending {
        std::uint64_t next;
        std::uint64_t pair;
        std::size_t pair_size;
        std::size_t marker_size;
    };

    void text_range();
    bool fast_chunk(std::size_t at0);
    bool careful_chunk(std::size_t at0);
    ChunkWords chunk_words(std::size_t at0, std::uint64_t valid) const;
    template <bool kCareful>
    Ending word_ending(const ChunkWords& words, std::size_t k, std::size_t bit) const;
    static unsigned char* put_records(unsigned char* out, const Ending& ending);
    void put_at_end(const Ending& ending) {
        n_out_ = static_cast<std::size_t>(put_records(out_.data() + n_out_, ending) - out_.data());
    }
    void carry_over(const ChunkWords& words);
    void put_marker(std::int32_t offset);
    bool flush();
    // The pass over the bytes from `from` up to limit_; false once it has stopped early.
    void pass_bytes(std::size_t from);

    std::span<const unsigned char> all_;
    const unsigned char* bytes_;
    FileImage& image_;
    File& text_;
    File& index_;
    IndexBuild& build_;
    Classifier classify_;
    std::int64_t offset_limit_;   // no marker stores an offset from here on
    // A slice's: where its records go, and the workers whose stopping ends it.
    std::string* memory_ = nullptr;
    const system::Workers* workers_ = nullptr;

    // The text range: the pass reads the bytes below limit_, the fast steps the 64 bytes from
    // offsets up to fast_end_ - 64; the text ends at end_ (limit_ until a 0x1A is met).
    std::size_t limit_ = 0;
    std::size_t fast_end_ = 0;
    std::size_t end_ = 0;
    bool stopped_early_ = false;   // before the text's end: at the offsets' limit or a full disk
    std::size_t stopped_at_ = 0;
    bool at_limit_ = false;        // stopped at the first sentence from the limit on

    // What is carried from one 64 bytes into the next: the running sum before them, whether
    // the byte before them is a letter, and where the word being collected starts and the
    // running sum before it.
    TextChunk chunk_;
    std::uint8_t sum_ = 0;
    std::uint64_t letter_before_ = 0;
    std::size_t word_start_ = 0;
    std::uint8_t sum_before_word_ = 0;

    // Pairs and markers go into one buffer, written out when it is nearly full; the records of
    // 64 bytes (at most 32 words) fit in the room kept at its end, with the 8 bytes that the
    // store of a marker writes.
    static constexpr std::size_t kOut = 32 * 1024;
    static constexpr std::size_t kMostPerChunk = kChunk / 2 * (kPairSize + kMarkerSize) + 8;
    std::array<unsigned char, kOut> out_;
    std::size_t n_out_ = 0;
};

void IndexPass::run() {
    put_marker(0);
    text_range();
    pass_bytes(0);
    if (stopped_early_) end_ = end_of_text(all_.first(end_), image_, stopped_at_);
    if (at_limit_) {
        // Said only when a word was left out: a text that ends with this full stop has every
        // sentence indexed.
        build_.cut_at_limit = holds_a_letter(all_.subspan(stopped_at_, end_ - stopped_at_), image_,
                                             stopped_at_);
    }
    // A word still being collected at the end of the text is dropped.
    put_marker(kEndOffset);
    flush();
    text_.seek(static_cast<std::int64_t>(end_));
}

void IndexPass::pass_bytes(std::size_t from) {
    bool going = true;
    for (std::size_t at0 = from; going && at0 < limit_; at0 += kChunk) {
        if ((at0 - from) % kSignalCheck == 0) {
            if (workers_) {
                // A slice on a worker ends when the build is given up; the main thread takes
                // the signals.
                if (workers_->stopping()) return;
            } else {
                // A pending Ctrl-C or SIGTERM ends the program here, every 32 KiB of text,
                // and the unwinding removes the unfinished index.
                check_signals();
            }
            // The pages read so far are given back as the pass goes, so that a text of any
            // size keeps no more than a few MiB of itself in memory.
            if ((at0 - from) % kReleaseStep == 0 && at0 > from) {
                image_.release_pages_between(from, at0 - kHead);
            }
        }
        if (!(at0 + kChunk <= fast_end_ && fast_chunk(at0))) going = careful_chunk(at0);
        if (n_out_ > kOut - kMostPerChunk && !flush() && going) {
            stopped_early_ = true;   // the disk is full: no use reading on
            stopped_at_ = at0 + kChunk;
            going = false;
        }
    }
}

IndexPass::SliceEnd IndexPass::run_slice(std::size_t from, std::size_t to, std::string& out,
                                         const system::Workers& workers) {
    memory_ = &out;
    workers_ = &workers;
    text_range();
    limit_ = std::min(limit_, to);
    end_ = limit_;
    fast_end_ = std::min(fast_end_, limit_);
    pass_bytes(from);
    flush();
    SliceEnd slice;
    slice.at_limit = at_limit_;
    slice.stopped_at = stopped_at_;
    slice.end = end_;
    slice.text_ended = at_limit_ || end_ < limit_;
    return slice;
}

// Every pass reads the text from its first byte, whatever it has read before, and only the
// bytes the text held when it was opened: a text that grows meanwhile cannot keep the build
// going, and the offsets stay those of the text that was read. Where it ends before that, at a
// 0x1A, is found with its letters.
void IndexPass::text_range() {
    const auto size_at_open = std::max<std::int64_t>(text_.size_at_open(), 0);
    limit_ = std::min(all_.size(), static_cast<std::size_t>(size_at_open));
    end_ = limit_;
    // The fast steps read a word's first kHead bytes in the image, and write every marker's
    // offset below the limit.
    fast_end_ = std::min({limit_, all_.size() >= kHead ? all_.size() - kHead : std::size_t{0},
                          static_cast<std::size_t>(offset_limit_ - 1)});
}

// The fast steps for the 64 bytes from at0; false, with nothing done, when they hold a 0x1A.
bool IndexPass::fast_chunk(std::size_t at0) {
    classify_(bytes_ + at0, sum_, chunk_);
    if (chunk_.eof != 0) return false;
    const ChunkWords words = chunk_words(at0, ~std::uint64_t{0});
    unsigned char* out = out_.data() + n_out_;
    std::uint64_t starts = words.word_starts;
    for (std::uint64_t ends = words.ends; ends != 0; ends &= ends - 1, starts &= starts - 1) {
        out = put_records(out, word_ending<false>(words, lowest_bit(starts), lowest_bit(ends)));
    }
    n_out_ = static_cast<std::size_t>(out - out_.data());
    carry_over(words);
    return true;
}

// The careful steps for the 64 bytes from at0, or the fewer up to the text's end; false when
// the pass has ended, at the text's end or at the first sentence from the limit on.
bool IndexPass::careful_chunk(std::size_t at0) {
    const std::size_t here = std::min(kChunk, limit_ - at0);
    std::array<unsigned char, kChunk> tail{};
    const unsigned char* chunk_bytes = bytes_ + at0;
    if (here < kChunk) {
        std::memcpy(tail.data(), chunk_bytes, here);
        chunk_bytes = tail.data();
    }
    classify_(chunk_bytes, sum_, chunk_);
    std::uint64_t valid = here < kChunk ? (std::uint64_t{1} << here) - 1 : ~std::uint64_t{0};
    bool last = here < kChunk;
    if (const std::uint64_t eof = chunk_.eof & valid; eof != 0) {
        const auto cut = static_cast<unsigned>(std::countr_zero(eof));
        valid = (std::uint64_t{1} << cut) - 1;
        end_ = at0 + cut;
        last = true;
    }
    const ChunkWords words = chunk_words(at0, valid);
    std::uint64_t starts = words.word_starts;
    for (std::uint64_t ends = words.ends; ends != 0; ends &= ends - 1, starts &= starts - 1) {
        Ending ending = word_ending<true>(words, lowest_bit(starts), lowest_bit(ends));
        if (ending.marker_size != 0 && ending.next >= static_cast<std::size_t>(offset_limit_)) {
            // The word's pair is kept; its sentence marker would not fit in 31 bits.
            ending.marker_size = 0;
            put_at_end(ending);
            stopped_early_ = true;
            stopped_at_ = ending.next - 1;
            at_limit_ = true;
            return false;
        }
        put_at_end(ending);
    }
    carry_over(words);
    return !last;
}

IndexPass::ChunkWords IndexPass::chunk_words(std::size_t at0, std::uint64_t valid) const {
    ChunkWords words;
    words.at0 = at0;
    words.carried_delta = word_start_ - (at0 - 1);
    words.letters = chunk_.letters & valid;
    const std::uint64_t after_letter = words.letters << 1 | letter_before_;
    words.starts = words.letters & ~after_letter;
    // A start at the last byte is lost in the shift: its word ends after these bytes.
    words.word_starts = words.starts << 1 | letter_before_;
    words.ends = after_letter & ~words.letters & valid;
    words.sums[0] = sum_before_word_;
    words.sums[1] = sum_;
    std::memcpy(words.sums.data() + 2, chunk_.sums.data(), kChunk);
    return words;
}

// The word that ends at the separator at bit of the 64 bytes and starts at bit k - 1 of them,
// or (k = 0) is the word carried in. Its first kHead bytes are read in the image; the careful
// steps read those of a word near the image's end from a copy.
template <bool kCareful>
IndexPass::Ending IndexPass::word_ending(const ChunkWords& words, std::size_t k,
                                         std::size_t bit) const {
    // The carried word's start as a difference, taken only for it: a branch here would be
    // guessed wrong at the first word of many chunks.
    const std::size_t start = words.at0 + k - 1 + (words.carried_delta & (0 - std::size_t{k == 0}));
    const std::size_t len = words.at0 + bit - start;
    const unsigned char* head = bytes_ + start;
    std::array<unsigned char, kHead> head_copy{};
    if constexpr (kCareful) {
        if (start + kHead > all_.size()) {   // the last bytes of the image
            std::memcpy(head_copy.data(), head, all_.size() - start);
            head = head_copy.data();
        }
    }
    const std::uint64_t first_eight = load8(head);
    const unsigned stop = stop_word_hash::is_stop_word(first_eight, head[8], len);
    const auto sum = static_cast<std::uint8_t>(words.sums[bit + 1] - words.sums[k]);
    const unsigned byte = signature_byte(static_cast<unsigned>(len & 0xFF), sum);
    const std::size_t full_stop = (chunk_.full_stops >> bit) & 1;
    return {words.at0 + bit + 1, (first_eight & 0xDF) | std::uint64_t{byte} << 8,
            kPairSize * (1 - stop), kMarkerSize * full_stop};
}

// The records of a word's end, at out: its pair unless it is a stop word, and a sentence marker
// after a ".". Both are always stored and only the bytes wanted kept: stop words and full
// stops come too often and too irregularly for a branch on them. A marker kept has an offset
// below 2 GiB, whose four bytes are the low ones of the eight stored.
unsigned char* IndexPass::put_records(unsigned char* out, const Ending& ending) {
    store_le(out, ending.pair, kPairSize);
    out += ending.pair_size;
    store_le(out, ending.next << 8, 8);
    return out + ending.marker_size;
}

// The word open at the end of the 64 bytes, if any, starts at their last start or was carried
// in.
void IndexPass::carry_over(const ChunkWords& words) {
    const auto k = static_cast<std::size_t>(std::bit_width(words.starts));
    if (k != 0) word_start_ = words.at0 + k - 1;
    sum_before_word_ = words.sums[k];
    sum_ = chunk_.sums[kChunk - 1];
    letter_before_ = words.letters >> 63;
}

void IndexPass::put_marker(std::int32_t offset) {
    std::array<char, kMarkerSize> marker = encode_marker(offset);
    std::memcpy(out_.data() + n_out_, marker.data(), kMarkerSize);
    n_out_ += kMarkerSize;
}

bool IndexPass::flush() {
    const std::string_view records(reinterpret_cast<const char*>(out_.data()), n_out_);
    n_out_ = 0;
    if (memory_) {
        memory_->append(records);
        return true;
    }
    index_.write(records);
    return !index_.failed();
}

void write_pass(std::span<const unsigned char> all, FileImage& image, File& text, File& index,
                IndexBuild& build, ClassifierKind kind, std::int64_t offset_limit,
                const system::Workers* on = nullptr) {
    IndexPass pass(all, image, text, index, build, classifier(kind), offset_limit);
    if (on) pass.runs_on(*on);
    pass.run();
}

// The parallel build: the text cut into slices at sentence ends, each indexed on a worker into
// memory, the slices' records written in order by the calling thread. A slice starts just after
// a full stop that directly follows a letter, where the pass has no word open and has just
// written the sentence's marker, so its records are the whole pass's records there: the index
// comes out byte for byte as the one pass writes it. The slices ahead are bounded, so what is
// held in memory does not grow with the text.
constexpr std::size_t kSliceBytes = 1024 * 1024;
constexpr std::size_t kParallelFrom = 2 * kSliceBytes;   // smaller texts go in one pass

struct Slice {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string records;
    IndexPass::SliceEnd end;
    std::exception_ptr failure;   // carried to the calling thread, raised at the slice's turn
    std::atomic<bool> done{false};
};

// Where the slice from `from` ends: just after the first full stop after a letter kSliceBytes
// on, or at limit. The full stop is looked for only a few MiB on, so that a text without one
// is not read ahead of its pass (and held in memory): the rest of it then is one slice.
constexpr std::size_t kSliceSearch = 8 * kSliceBytes;

std::size_t slice_end(std::span<const unsigned char> bytes, std::size_t from, std::size_t limit,
                      std::size_t slice_bytes) {
    const std::size_t search_end = std::min(limit, from + slice_bytes + kSliceSearch);
    for (std::size_t at = std::min(from + slice_bytes, limit); at < search_end;) {
        const void* dot = std::memchr(bytes.data() + at, '.', search_end - at);
        if (!dot) break;
        const auto q = static_cast<std::size_t>(static_cast<const unsigned char*>(dot) - bytes.data());
        if (q > 0 && is_letter(bytes[q - 1])) return q + 1;
        at = q + 1;
    }
    return limit;
}

void write_slices(std::span<const unsigned char> all, FileImage& image, File& text, File& index,
                  IndexBuild& build, ClassifierKind kind, std::int64_t offset_limit,
                  std::size_t worker_count, std::size_t slice_bytes) {
    const auto size_at_open = static_cast<std::size_t>(std::max<std::int64_t>(text.size_at_open(), 0));
    const std::size_t limit = std::min(all.size(), size_at_open);
    const Classifier classify = classifier(kind);
    std::deque<std::unique_ptr<Slice>> slices;
    system::Workers workers(worker_count);   // before the slices go: it stops and joins
    const std::size_t ahead = 2 * workers.size() + 2;
    std::size_t next_from = 0;
    auto start_slices = [&] {
        while (slices.size() < ahead && next_from < limit) {
            auto slice = std::make_unique<Slice>();
            slice->from = next_from;
            slice->to = slice_end(all, next_from, limit, slice_bytes);
            next_from = slice->to;
            Slice* s = slice.get();
            slices.push_back(std::move(slice));
            workers.post([&, s] {
                try {
                    IndexBuild unused;
                    IndexPass pass(all, image, text, index, unused, classify, offset_limit);
                    s->end = pass.run_slice(s->from, s->to, s->records, workers);
                    image.release_pages_between(s->from, s->to);
                } catch (...) {
                    s->failure = std::current_exception();
                }
                s->done.store(true, std::memory_order_release);
            });
        }
    };

    auto write = [&](std::string_view records) {
        index.write(records);
        return !index.failed();
    };
    const std::array<char, kMarkerSize> first = encode_marker(0);
    bool written = write(std::string_view(first.data(), first.size()));
    std::size_t end = limit;
    std::size_t stopped_at = 0;
    bool at_limit = false;
    bool full_disk = !written;
    start_slices();
    while (!slices.empty() && !full_disk) {
        Slice& slice = *slices.front();
        check_signals();   // at every slice, however soon it is done
        workers.wait_until([&] { return slice.done.load(std::memory_order_acquire); },
                           [] { check_signals(); });
        if (slice.failure) std::rethrow_exception(slice.failure);
        if (!write(slice.records)) {
            full_disk = true;   // no use reading on
            stopped_at = slice.to;
            break;
        }
        if (slice.end.text_ended) {
            // At a 0x1A, the text ends there; at the limit, where it ends is looked for on.
            at_limit = slice.end.at_limit;
            if (!at_limit) end = slice.end.end;
            stopped_at = slice.end.stopped_at;
            break;
        }
        slices.pop_front();
        start_slices();
    }
    if (full_disk || at_limit) end = end_of_text(all.first(end), image, stopped_at);
    if (at_limit) {
        build.cut_at_limit = holds_a_letter(all.subspan(stopped_at, end - stopped_at), image, stopped_at);
    }
    const std::array<char, kMarkerSize> last = encode_marker(kEndOffset);
    write(std::string_view(last.data(), last.size()));
    text.seek(static_cast<std::int64_t>(end));
}

// How a text is indexed: in one pass, or in slices of about slice_bytes on workers.
struct Passes {
    ClassifierKind kind = best_classifier();
    std::int64_t offset_limit = kOffsetLimit;
    std::size_t workers = 0;
    std::size_t slice_bytes = kSliceBytes;
    // The workers a pass runs on, if it does: it then stops when they stop, and leaves the
    // signals to the main thread.
    const system::Workers* on = nullptr;
};

// The pass from a mapping of the text. A text cut short beneath it while the pass ran (another
// program truncating it) has given zeros for the bytes it lost: the index is then written
// afresh from a copy of what the text holds now.
void write_index(File& text, File& index, IndexBuild& build, const Passes& passes) {
    FileImage image = FileImage::of(text, files::Reading::in_steps);
    if (passes.workers > 0) {
        write_slices(image.bytes(), image, text, index, build, passes.kind, passes.offset_limit,
                     passes.workers, passes.slice_bytes);
    } else {
        write_pass(image.bytes(), image, text, index, build, passes.kind, passes.offset_limit, passes.on);
    }
    if (image.intact()) return;
    image = FileImage();
    std::string name = index.name();
    index.open(name, FileMode::write, FileKind::binary);
    build = IndexBuild();
    FileImage copy = FileImage::copy_of(text);
    write_pass(copy.bytes(), copy, text, index, build, passes.kind, passes.offset_limit, passes.on);
}

IndexBuild write_and_reopen(File& text, File& index, std::string_view index_name, const Passes& passes) {
    IndexBuild build;
    write_index(text, index, build, passes);
    if (!index.close()) {
        remove_file(index_name);
        build.write_failed = true;
        return build;
    }
    build.index.open(index_name, FileMode::read, FileKind::binary);
    return build;
}

}  // namespace

IndexBuild index_text_file(File& text, AtomicFile& index, [[maybe_unused]] std::string_view index_name) {
    IndexBuild build = write_text_index(text, index);
    commit_text_index(text, index, build);
    return build;
}

IndexBuild write_text_index(File& text, AtomicFile& index, const system::Workers* on) {
    IndexBuild build;
    Passes passes;
    passes.on = on;
    // A large text is indexed on every core, in slices; a small one in the time it would take
    // to start them. On a worker, the pass is one of many already.
    if (!on && text.size_at_open() >= static_cast<std::int64_t>(kParallelFrom)) {
        passes.workers = system::worker_count();
    }
    write_index(text, index.file(), build, passes);
    return build;
}

void stamp_text_index(const File& text, AtomicFile& index) {
    // The index carries the time its text had when it was opened, before a byte of it was
    // read: a text changed after that moment is newer than its index, however soon after.
    index.stamp_at_commit(text.modified_at_open());
}

void commit_text_index(const File& text, AtomicFile& index, IndexBuild& build) {
    stamp_text_index(text, index);
    // What is read back is the index written here, whatever another writer puts under its
    // name afterwards. A failed commit leaves the old index as it was: it is stale or shared
    // and is rebuilt at its next use, or it was good and stays so.
    if (!index.commit(build.index, FileKind::binary)) build.write_failed = true;
}

IndexBuild index_text_file(File& text, File& index, std::string_view index_name) {
    return write_and_reopen(text, index, index_name, Passes{});
}

IndexBuild index_text_file(File& text, File& index, std::string_view index_name,
                           ClassifierKind kind, std::int64_t offset_limit) {
    return write_and_reopen(text, index, index_name, {kind, offset_limit, 0, kSliceBytes});
}

IndexBuild index_text_file_in_slices(File& text, File& index, std::string_view index_name,
                                     ClassifierKind kind, std::int64_t offset_limit,
                                     std::size_t workers, std::size_t slice_bytes) {
    const Passes passes{kind, offset_limit, std::max<std::size_t>(workers, 1), slice_bytes};
    return write_and_reopen(text, index, index_name, passes);
}

std::string build_notes(const IndexBuild& build, std::string_view text_name,
                        std::string_view index_name) {
    std::string notes;
    if (build.cut_at_limit) {
        notes += format("text past 2 gib not indexed in %.*s\n", static_cast<int>(text_name.size()),
                        text_name.data());
    }
    if (build.write_failed) {
        notes += format("unable to write %.*s\n", static_cast<int>(index_name.size()),
                        index_name.data());
    }
    return notes;
}

}  // namespace mirdan::index
