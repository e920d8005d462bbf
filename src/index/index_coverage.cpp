// Reading a stored index for its last markers, and its text for the sentences past them. The
// text is read only where it matters, a step at a time, each step's pages given back.
#include "index/index_coverage.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/load8.hpp"
#include "files/file_image.hpp"
#include "index/character_class.hpp"
#include "index/index_format.hpp"

namespace mirdan::index {

using base::load8;
using files::File;
using files::FileImage;

namespace {

constexpr std::size_t kStep = 4 * 1024 * 1024;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// 0x80 in every byte of x that is 0x00, nothing elsewhere (exact: no borrow runs between bytes).
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

constexpr std::uint64_t kLaneStarts = 0x0080008000800080ULL;   // bytes 0, 2, 4 and 6

// Calls marker(offset) for each marker of image up to where its records end, until it returns
// true. From a record start, the records up to the next marker are pairs, so each 16-bit lane
// of eight bytes read there is one record: the first whose first byte is 0x00 is the marker.
template <typename Marker>
void for_each_marker(std::span<const unsigned char> image, Marker marker) {
    const unsigned char* begin = image.data();
    const std::size_t n = image.size();
    std::size_t p = 0;
    for (;;) {
        while (p + 8 <= n) {
            const std::uint64_t markers = zero_bytes(load8(begin + p)) & kLaneStarts;
            if (markers == 0) {
                p += 8;
                continue;
            }
            p += static_cast<std::size_t>(std::countr_zero(markers)) / 16 * 2;
            break;
        }
        const ImageRecord record = record_at(image, p);
        if (record.kind == ImageRecord::Kind::end || record.kind == ImageRecord::Kind::cut) return;
        if (record.kind == ImageRecord::Kind::marker && marker(record.offset)) return;
        p += record.size;
    }
}

// The text's bytes up to where it ends (its size at open, or its first 0x1A before that), as
// far as they are looked at.
class TextBytes {
public:
    explicit TextBytes(const File& text)
        : image_(FileImage::of(text, files::Reading::in_steps)),
          bytes_(image_.bytes().first(std::min<std::size_t>(
              image_.size(), static_cast<std::size_t>(std::max<std::int64_t>(text.size_at_open(), 0))))) {}

    // The first 0x1A at or after from and before to, or to (at most the end of the bytes).
    std::size_t end_from(std::size_t from, std::size_t to = kNone) {
        to = std::min(to, bytes_.size());
        for (std::size_t i = from; i < to; i += kStep) {
            const std::size_t n = std::min(kStep, to - i);
            if (const void* eof = std::memchr(bytes_.data() + i, 0x1A, n)) {
                return static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - bytes_.data());
            }
            image_.release_pages_before(i + n);
        }
        return to;
    }
    // The first "." directly after a letter at from or later, before the text ends; kNone when
    // there is none.
    std::size_t sentence_end_from(std::size_t from) {
        for (std::size_t i = std::max<std::size_t>(from, 1); i < bytes_.size();) {
            const std::size_t n = std::min(kStep, bytes_.size() - i);
            const unsigned char* at = bytes_.data() + i;
            const unsigned char* stop = at + n;
            for (;;) {
                const auto* dot = static_cast<const unsigned char*>(
                    std::memchr(at, '.', static_cast<std::size_t>(stop - at)));
                const auto* eof = static_cast<const unsigned char*>(
                    std::memchr(at, 0x1A, static_cast<std::size_t>((dot ? dot : stop) - at)));
                if (eof) return kNone;
                if (!dot) break;
                if (is_letter(dot[-1])) return static_cast<std::size_t>(dot - bytes_.data());
                at = dot + 1;
            }
            i += n;
            image_.release_pages_before(i);
        }
        return kNone;
    }
    // True when the bytes from from to the text's end hold a letter.
    bool letter_from(std::size_t from) {
        const std::size_t end = end_from(from);
        for (std::size_t i = from; i < end; i += kStep) {
            const std::size_t n = std::min(kStep, end - i);
            if (std::any_of(bytes_.begin() + i, bytes_.begin() + i + n, is_letter)) return true;
            image_.release_pages_before(i + n);
        }
        return false;
    }

private:
    FileImage image_;
    std::span<const unsigned char> bytes_;
};

}  // namespace

std::int32_t last_marker_offset(std::span<const unsigned char> image) {
    std::int32_t last = 0;
    for_each_marker(image, [&](std::int32_t offset) {
        last = offset;
        return false;
    });
    return last;
}

bool holds_marker_from(std::span<const unsigned char> image, std::int64_t limit) {
    bool found = false;
    for_each_marker(image, [&](std::int32_t offset) { return found = offset >= limit; });
    return found;
}

bool cut_by_earlier_version(std::span<const unsigned char> index, const File& text) {
    if (text.size_at_open() < kEarlierOffsetLimit) return false;
    TextBytes bytes(text);
    // Earlier versions stopped at the first sentence end whose offset after it did not fit in
    // 24 bits, or at a 0x1A before it, as this one does.
    const auto last_fitting = static_cast<std::size_t>(kEarlierOffsetLimit - 1);
    if (bytes.end_from(0, last_fitting) < last_fitting) return false;
    if (bytes.sentence_end_from(last_fitting) == kNone) return false;
    return !holds_marker_from(index, kEarlierOffsetLimit);
}

bool text_past_limit(std::span<const unsigned char> index, const File& text) {
    if (text.size_at_open() < kOffsetLimit) return false;
    TextBytes bytes(text);
    // The build went on from the last marker to the first sentence end from 2 GiB on, where
    // it stopped, and told whether a word follows.
    const std::size_t stop = bytes.sentence_end_from(static_cast<std::size_t>(last_marker_offset(index)));
    if (stop == kNone || stop < static_cast<std::size_t>(kOffsetLimit - 1)) return false;
    return bytes.letter_from(stop + 1);
}

}  // namespace mirdan::index
