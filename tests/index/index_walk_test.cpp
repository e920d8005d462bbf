// The walk cuts an index into the sentences the scan reads, and the ring comes out as the scan
// leaves it.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "index/index_walk.hpp"
#include "index/signature.hpp"
#include "support/test_support.hpp"

namespace mirdan::index {
namespace {

TEST(IndexWalk, SentencesHitsAndTheirOccurrences) {
    using testing::bytes;
    // Pairs before the first marker, a sentence holding CAT twice, one without it, DOG alone.
    const std::string index = bytes(
        "4383 00 00000000 4383 5383 4383 00 0c000000 5383 00 17000000 44a3 00 ffffffff 4383");
    auto image = std::span(reinterpret_cast<const unsigned char*>(index.data()), index.size());
    const Signature pairs[] = {{'C', 0x83}, {'D', 0xa3}, {'Z', 0x45}};
    IndexWalk walk;
    walk.walk(image, pairs);
    ASSERT_EQ(walk.sentences(), 4u);
    // The hit sentences: 0 and 1 (CAT, twice in 1) and 3 (DOG); the pair past the end marker is
    // never read, and sentence 2 is not kept.
    ASSERT_EQ(walk.hit_sentences(), 3u);
    EXPECT_EQ(walk.hit_sentence(0).ordinal, 0u);
    EXPECT_EQ(walk.hit_sentence(1).ordinal, 1u);
    EXPECT_EQ(walk.hit_sentence(1).offset, 0);
    EXPECT_EQ(walk.hit_sentence(2).ordinal, 3u);
    EXPECT_EQ(walk.hit_sentence(2).offset, 0x17);
    ASSERT_EQ(walk.hits(0).size(), 2u);
    EXPECT_EQ(walk.hits(0)[0].sentence, 0u);
    EXPECT_EQ(walk.hits(0)[0].times, 1u);
    EXPECT_EQ(walk.hits(0)[1].sentence, 1u);
    EXPECT_EQ(walk.hits(0)[1].times, 2u);
    ASSERT_EQ(walk.hits(1).size(), 1u);
    EXPECT_EQ(walk.hits(1)[0].sentence, 2u);
    EXPECT_TRUE(walk.hits(2).empty());
    // The signatures of the hit sentences: 0 (4383), 1 (4383 5383) and 3 (44a3), not 2.
    SignatureMap expected{};
    set_signature_bit(expected, 'C', 0x83);
    set_signature_bit(expected, 'S', 0x83);
    set_signature_bit(expected, 'D', 0xa3);
    EXPECT_EQ(walk.hit_signatures(), expected);

    ScanState state;
    state.ring_position = 15;
    std::size_t stored = 0;
    walk.store_markers_to_end(state, stored);
    EXPECT_EQ(state.ring_position, 2);   // three markers into slots 15, 0 and 1, the end marker into 2
    EXPECT_EQ(state.ring[15], 0);
    EXPECT_EQ(state.ring[0], 0x0c);
    EXPECT_EQ(state.ring[1], 0x17);
    EXPECT_EQ(state.ring[2], -1);
}

// A walk made for overwrite (as the walks made ahead are) clears its own tables at its first
// walk: made over memory full of other bytes, it finds what a fresh one finds.
TEST(IndexWalk, AWalkMadeOverUsedMemoryFindsWhatAFreshOneFinds) {
    using testing::bytes;
    const std::string index = bytes("4383 00 00000000 5383 00 0c000000 44a3 4383 00 ffffffff");
    auto image = std::span(reinterpret_cast<const unsigned char*>(index.data()), index.size());
    const Signature pairs[] = {{'C', 0x83}};
    IndexWalk fresh;
    fresh.walk(image, pairs);
    alignas(IndexWalk) static unsigned char used[sizeof(IndexWalk)];
    std::memset(used, 0x01, sizeof used);   // every pair would be sought, in the first slot
    IndexWalk* walk = new (used) IndexWalk;
    walk->walk(image, pairs);
    EXPECT_EQ(walk->sentences(), fresh.sentences());
    ASSERT_EQ(walk->hits(0).size(), fresh.hits(0).size());
    for (std::size_t k = 0; k < fresh.hits(0).size(); ++k) EXPECT_EQ(walk->hits(0)[k].sentence, fresh.hits(0)[k].sentence);
    EXPECT_EQ(walk->hit_signatures(), fresh.hit_signatures());
    walk->~IndexWalk();
}

}  // namespace
}  // namespace mirdan::index
