// The sentence index format, the one place that defines it. An index is a run of records with no
// header and no padding: a sentence marker (0x00, then the sentence's offset in the text as a
// 32-bit little-endian integer), a signature pair (the first letter, never 0x00, and the signature
// byte), and the end marker (0x00 FF FF FF FF). A fresh index starts with the marker of offset 0;
// the results index holds pairs only, then its end marker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "files/file.hpp"

namespace mirdan::index {

inline constexpr unsigned char kMarkerByte = 0x00;   // a pair never begins with it
inline constexpr std::size_t kMarkerSize = 5;
inline constexpr std::size_t kPairSize = 2;
inline constexpr std::int32_t kEndOffset = -1;        // the end marker's value; no offset is negative

// Sentence offsets fill 31 bits; a text past 2 GiB is indexed up to its first sentence from
// there on. Offsets below 16 MiB have their fourth byte 0, as earlier versions stored every
// offset: they cut their indexes at the first sentence from 16 MiB on.
inline constexpr std::int64_t kOffsetLimit = std::int64_t{1} << 31;
inline constexpr std::int64_t kEarlierOffsetLimit = std::int64_t{1} << 24;

// The offset of a marker from its four bytes after the marker byte.
constexpr std::int32_t decode_offset(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}

// A marker's five bytes.
constexpr std::array<char, kMarkerSize> encode_marker(std::int32_t offset) {
    auto v = static_cast<std::uint32_t>(offset);
    return {static_cast<char>(kMarkerByte), static_cast<char>(v), static_cast<char>(v >> 8),
            static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

inline void write_marker(files::File& index, std::int32_t offset) {
    std::array<char, kMarkerSize> marker = encode_marker(offset);
    index.write(std::string_view(marker.data(), marker.size()));
}

struct IndexRecord {
    enum class Kind { pair, marker, end } kind = Kind::end;
    unsigned char first = 0;   // a pair's two bytes
    unsigned char byte = 0;
    std::int32_t offset = 0;   // a marker's offset, or the end marker's negative value
};

// The record that starts at p of an index image, as every reader of an image takes it: a pair,
// a marker, the end (an end marker or any negative marker: the records end at its 0x00), or
// cut (the image ends inside the record, or at p: the records end there too). size is the
// record's length in bytes.
struct ImageRecord {
    enum class Kind { pair, marker, end, cut } kind = Kind::cut;
    std::size_t size = 0;
    unsigned char first = 0;
    unsigned char byte = 0;
    std::int32_t offset = 0;
};

constexpr ImageRecord record_at(std::span<const unsigned char> image, std::size_t p) {
    const std::size_t left = p < image.size() ? image.size() - p : 0;
    if (left == 0) return {};
    if (image[p] != kMarkerByte) {
        if (left < kPairSize) return {};
        return {ImageRecord::Kind::pair, kPairSize, image[p], image[p + 1], 0};
    }
    if (left < kMarkerSize) return {};
    const std::int32_t offset = decode_offset(image.data() + p + 1);
    return {offset < 0 ? ImageRecord::Kind::end : ImageRecord::Kind::marker, kMarkerSize, 0, 0, offset};
}

// The records of an image one after another, from its start, up to where they end.
class ImageRecords {
public:
    explicit constexpr ImageRecords(std::span<const unsigned char> image) : image_(image) {}
    // The next record; false once the records have ended (at the end, or cut).
    constexpr bool next(ImageRecord& record) {
        record = record_at(image_, p_);
        if (record.kind == ImageRecord::Kind::end || record.kind == ImageRecord::Kind::cut) return false;
        p_ += record.size;
        return true;
    }
    // The next pair, markers passed over.
    constexpr bool next_pair(ImageRecord& record) {
        while (next(record)) {
            if (record.kind == ImageRecord::Kind::pair) return true;
        }
        return false;
    }

private:
    std::span<const unsigned char> image_;
    std::size_t p_ = 0;
};

// Reads the next record from index (open for binary reading). False when the file ends, also
// inside a record: a cut index ends where it is cut, as it would at its end marker.
inline bool read_index_record(files::File& index, IndexRecord& record) {
    int b = index.get();
    if (b < 0) return false;
    if (b != kMarkerByte) {
        int c = index.get();
        if (c < 0) return false;
        record.kind = IndexRecord::Kind::pair;
        record.first = static_cast<unsigned char>(b);
        record.byte = static_cast<unsigned char>(c);
        return true;
    }
    unsigned char bytes[4];
    for (unsigned char& byte : bytes) {
        int v = index.get();
        if (v < 0) return false;
        byte = static_cast<unsigned char>(v);
    }
    record.offset = decode_offset(bytes);
    record.kind = record.offset < 0 ? IndexRecord::Kind::end : IndexRecord::Kind::marker;
    return true;
}

}  // namespace mirdan::index
