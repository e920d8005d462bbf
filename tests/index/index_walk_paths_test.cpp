// The walk's sixteen-byte and eight-byte steps and its record-by-record tail held to the records
// read one at a time: random indexes, whole, damaged (first bytes that are no letter, signature
// bytes 0x00, an end marker in the middle) and cut at every length, each walked for a set of
// pairs by one walk object reused from index to index.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "index/index_format.hpp"
#include "index/index_walk.hpp"
#include "index/signature.hpp"
#include "index/signature_map.hpp"

namespace mirdan::index {
namespace {

// The index as the records read one at a time give it.
struct Sentences {
    std::vector<std::int32_t> offsets{0};
    std::vector<std::vector<Signature>> pairs{{}};
    bool negative_marker = false;
    std::int32_t negative_offset = 0;
};

Sentences read_one_by_one(std::span<const unsigned char> image) {
    Sentences s;
    ImageRecords records(image);
    ImageRecord record;
    while (records.next(record)) {
        if (record.kind == ImageRecord::Kind::marker) {
            s.offsets.push_back(record.offset);
            s.pairs.emplace_back();
        } else {
            s.pairs.back().push_back({record.first, record.byte});
        }
    }
    if (record.kind == ImageRecord::Kind::end) {
        s.negative_marker = true;
        s.negative_offset = record.offset;
    }
    return s;
}

std::size_t count_of(const std::vector<Signature>& pairs, Signature pair) {
    std::size_t n = 0;
    for (const Signature& p : pairs) n += p.first == pair.first && p.byte == pair.byte;
    return n;
}

// An index of random records: mostly letter pairs, some pairs a damaged index could hold, markers
// of random offsets, now and then an end marker with records after it.
std::string random_index(std::mt19937& rng, std::size_t records) {
    std::string image;
    for (std::size_t i = 0; i < records; ++i) {
        const unsigned kind = rng() % 16;
        if (kind < 3) {
            const std::int32_t offset = kind == 0 && rng() % 8 == 0 ? -static_cast<std::int32_t>(1 + rng() % 5)
                                                                     : static_cast<std::int32_t>(rng() % 0x1000000);
            const auto marker = encode_marker(offset);
            image.append(marker.data(), marker.size());
        } else {
            const unsigned first = rng() % 10 == 0 ? 1 + rng() % 255 : 'A' + rng() % 4;
            const unsigned byte = rng() % 10 == 0 ? 0 : rng() % 3;   // few pairs, so they repeat
            image += static_cast<char>(first);
            image += static_cast<char>(byte);
        }
    }
    return image;
}

TEST(IndexWalkPaths, EveryStepFindsWhatTheRecordsOneByOneHold) {
    std::mt19937 rng(7);
    IndexWalk walk;   // one walk for all: a table left from an earlier index would show
    for (int round = 0; round < 150; ++round) {
        const std::string index = random_index(rng, 20 + rng() % 120);
        // The pairs sought: some that are there, some that are not, up to the most a walk takes.
        std::vector<Signature> sought;
        const std::size_t want = 1 + rng() % IndexWalk::kSlots;
        while (sought.size() < want) {
            const Signature pair{static_cast<unsigned char>('A' + rng() % 6), static_cast<unsigned char>(rng() % 8)};
            if (count_of(sought, pair) == 0) sought.push_back(pair);
        }
        for (std::size_t length = 0; length <= index.size(); ++length) {
            SCOPED_TRACE("round " + std::to_string(round) + " length " + std::to_string(length));
            const auto image = std::span(reinterpret_cast<const unsigned char*>(index.data()), length);
            const Sentences s = read_one_by_one(image);
            walk.walk(image, sought);
            ASSERT_EQ(walk.sentences(), s.offsets.size());

            SignatureMap hit{};
            std::vector<bool> is_hit(s.offsets.size(), false);
            for (std::size_t slot = 0; slot < sought.size(); ++slot) {
                const auto hits = walk.hits(slot);
                std::size_t next = 0;
                for (std::size_t k = 0; k < s.offsets.size(); ++k) {
                    const std::size_t times = count_of(s.pairs[k], sought[slot]);
                    if (times == 0) continue;
                    ASSERT_LT(next, hits.size()) << "slot " << slot << " sentence " << k;
                    const IndexWalk::HitSentence& h = walk.hit_sentence(hits[next].sentence);
                    ASSERT_EQ(h.ordinal, k) << "slot " << slot;
                    ASSERT_EQ(hits[next].times, times) << "slot " << slot << " sentence " << k;
                    if (k > 0) {
                        ASSERT_EQ(h.offset, s.offsets[k]);
                    }
                    ++next;
                    is_hit[k] = true;
                    for (const Signature& p : s.pairs[k]) set_signature_bit(hit, p.first, p.byte);
                }
                ASSERT_EQ(next, hits.size()) << "slot " << slot;
            }
            ASSERT_EQ(walk.hit_signatures(), hit);
            // Only the hit sentences are kept, each once.
            std::size_t hit_count = 0;
            for (bool h : is_hit) hit_count += h;
            ASSERT_EQ(walk.hit_sentences(), hit_count);
            for (std::size_t h = 0; h < walk.hit_sentences(); ++h) {
                const std::size_t k = walk.hit_sentence(h).ordinal;
                ASSERT_TRUE(is_hit[k]);
                SignatureMap one{};
                SignatureMap expected{};
                walk.add_sentence_signatures(one, h);
                for (const Signature& p : s.pairs[k]) set_signature_bit(expected, p.first, p.byte);
                ASSERT_EQ(one, expected) << "sentence " << k;

                // The ring as the scan leaves it after the markers up to this hit, from the
                // start of a pass and from part way into it.
                for (std::size_t from : {std::size_t{0}, k / 2, k > 20 ? k - 17 : k}) {
                    ScanState state;
                    state.ring_position = static_cast<std::uint8_t>(rng() % 40);
                    ScanState expected_state = state;
                    std::size_t stored = from;
                    walk.store_markers_up_to(state, stored, h);
                    for (std::size_t m = from + 1; m <= k; ++m) {
                        expected_state.ring_position = static_cast<std::uint8_t>(expected_state.ring_position % 16);
                        expected_state.ring[expected_state.ring_position++] = s.offsets[m];
                    }
                    ASSERT_EQ(state.ring, expected_state.ring) << "up to sentence " << k << " from " << from;
                    ASSERT_EQ(state.ring_position, expected_state.ring_position);
                    ASSERT_EQ(stored, std::max(from, k));
                }
            }

            // The ring as the scan leaves it after every marker and the end.
            ScanState state;
            state.ring_position = static_cast<std::uint8_t>(rng() % 40);
            ScanState expected = state;
            std::size_t stored = 0;
            walk.store_markers_to_end(state, stored);
            for (std::size_t k = 1; k < s.offsets.size(); ++k) {
                expected.ring_position = static_cast<std::uint8_t>(expected.ring_position % 16);
                expected.ring[expected.ring_position++] = s.offsets[k];
            }
            if (s.negative_marker) {
                expected.ring_position = static_cast<std::uint8_t>(expected.ring_position % 16);
                expected.ring[expected.ring_position] = s.negative_offset;
            }
            ASSERT_EQ(state.ring, expected.ring);
            ASSERT_EQ(state.ring_position, expected.ring_position);
        }
    }
}

}  // namespace
}  // namespace mirdan::index
