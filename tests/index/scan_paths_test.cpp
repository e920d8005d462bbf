// The scan held to one reading of the index format on every path it has: the 64-byte walk,
// the eight-byte loop and the byte-wise tail. The same table runs in a second test program
// whose scan is built without the 64-byte walk, so the portable loops answer to it as well.
// Each index is long enough for the path it aims at; a scan reads from a 64 KiB file buffer,
// so records also straddle its edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/file.hpp"
#include "support/design_scan.hpp"
#include "index/signature_map.hpp"
#include "support/test_support.hpp"

namespace mirdan::index {

using files::File;
using files::FileKind;
using files::FileMode;

namespace {

using mirdan::testing::write_file;

struct Sought {
    unsigned char first;
    unsigned char byte;
};

struct ScanCase {
    std::string name;
    std::string index;
    std::vector<Sought> sought;   // scanned one after the other, each from the index's start
};

// ---- The reading the scan is held to: one record at a time, one byte at a time. ----

void oracle_add_signatures(SignatureMap& map, const std::string& index, std::size_t p) {
    while (p < index.size()) {
        auto first = static_cast<unsigned char>(index[p++]);
        if (first == 0x00 || p == index.size()) return;   // the next marker, or a pair cut short
        set_signature_bit(map, first, static_cast<unsigned char>(index[p++]));
    }
}

std::int32_t oracle_scan(ScanState& state, SignatureMap& map, const std::string& index,
                         std::size_t& p, Sought s) {
    state.sentence_start = static_cast<std::int64_t>(p);
    for (;;) {
        if (p == index.size()) return -1;
        auto b = static_cast<unsigned char>(index[p++]);
        if (b == 0x00) {
            state.ring_position = static_cast<std::uint8_t>(state.ring_position % 16);
            if (index.size() - p < 4) {   // the file ends inside the marker
                p = index.size();
                return -1;
            }
            std::uint32_t v = 0;
            for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<unsigned char>(index[p + i]);
            p += 4;
            auto offset = static_cast<std::int32_t>(v);
            state.ring[state.ring_position] = offset;
            state.sentence_start = static_cast<std::int64_t>(p);
            if (offset < 0) return -1;
            ++state.ring_position;
            continue;
        }
        if (p == index.size()) return -1;
        auto c = static_cast<unsigned char>(index[p++]);
        if (b == s.first && c == s.byte) {
            oracle_add_signatures(map, index, static_cast<std::size_t>(state.sentence_start));
            return state.ring[static_cast<std::uint8_t>(state.ring_position - 1) % 16];
        }
    }
}

// ---- Records and the table. ----

std::string pair(unsigned char first, unsigned char byte) {
    return {static_cast<char>(first), static_cast<char>(byte)};
}

std::string marker(std::int32_t offset) {
    auto v = static_cast<std::uint32_t>(offset);
    std::string m(1, '\0');
    for (int i = 0; i < 4; ++i) m += static_cast<char>(v >> (8 * i) & 0xFF);
    return m;
}

const std::string kEnd = marker(-1);
constexpr Sought kCat{'C', 0x83};      // the pair the cases place
constexpr Sought kDecoy{'B', 'C'};     // a pair of the filler: hits all over
constexpr Sought kAbsent{'Z', 0x45};   // in no index: every scan runs to a marker's end

// Pairs that are never kCat, laid so that kCat's bytes, 0x00 and kDecoy's first letter stand at
// odd distances from the record starts, where a walk that loses the record grid would take them
// for records: B C | 83 D | D 00 | C 84 | E 83.
std::string filler_pair(std::size_t i) {
    static const unsigned char kCycle[][2] = {
        {'B', 'C'}, {0x83, 'D'}, {'D', 0x00}, {'C', 0x84}, {'E', 0x83},
    };
    return pair(kCycle[i % 5][0], kCycle[i % 5][1]);
}

std::string filler(std::size_t pairs) {
    std::string s;
    for (std::size_t i = 0; i < pairs; ++i) s += filler_pair(i);
    return s;
}

// Fills s with records up to exactly size bytes: pairs, a marker every 80 pairs (two together,
// to keep the length even) and one more marker first when the length to fill is odd.
void fill_to(std::string& s, std::size_t size) {
    if ((size - s.size()) % 2 == 1) s += marker(static_cast<std::int32_t>(s.size()));
    for (std::size_t n = 0; s.size() < size; ++n) {
        if (n % 80 == 79 && size - s.size() >= 10) {
            auto at = static_cast<std::int32_t>(s.size());
            s += marker(at) + marker(at + 1);
        } else {
            s += filler_pair(n);
        }
    }
}

struct Event {
    const char* name;
    std::string records;
};

// What a scan must get right wherever it falls: a hit, a hit twice in one sentence, a marker,
// a negative marker inside the index, and an end marker with more records after it.
std::vector<Event> events() {
    return {
        {"hit", pair(kCat.first, kCat.byte)},
        {"hit twice", pair(kCat.first, kCat.byte) + pair(kCat.first, kCat.byte)},
        {"marker", marker(0x123456) + pair(kCat.first, kCat.byte)},
        {"negative marker", marker(-2) + pair(kCat.first, kCat.byte)},
        {"end marker, then more", kEnd + filler(3) + pair(kCat.first, kCat.byte)},
    };
}

void add_alignment_cases(std::vector<ScanCase>& table) {
    // The event at every offset from 5 to 80: past every byte of a 64-byte block, at either
    // parity, followed by 5 to 11 bytes (the byte-wise tail), by fewer than the 72 bytes the
    // walk needs (the eight-byte loop) or by more.
    for (const Event& e : events()) {
        for (int parity = 0; parity < 2; ++parity) {
            for (std::size_t lead = 0; lead < 36; ++lead) {
                for (std::size_t trail : {0, 1, 2, 3, 30, 33, 34, 40}) {
                    std::string index = marker(0) + (parity ? marker(7) : "") + filler(lead) +
                                        e.records + filler(trail) + kEnd;
                    table.push_back({std::string(e.name) + " after " +
                                         std::to_string(parity * 5 + 5 + 2 * lead) + " bytes, " +
                                         std::to_string(trail) + " pairs before the end",
                                     index, {kCat, kDecoy, kAbsent}});
                }
            }
        }
    }
}

void add_cut_marker_cases(std::vector<ScanCase>& table) {
    // An index that ends inside a marker, the marker at every offset from 5 to 146, so that
    // it falls at every place of a 64-byte block with the block's bytes running to the end.
    for (int parity = 0; parity < 2; ++parity) {
        for (std::size_t lead = 0; lead < 71; ++lead) {
            for (std::size_t kept = 1; kept < 5; ++kept) {
                std::string index = marker(0) + (parity ? marker(7) : "") + filler(lead) +
                                    marker(0x123456).substr(0, kept);
                table.push_back({"marker cut to " + std::to_string(kept) + " bytes after " +
                                     std::to_string(parity * 5 + 5 + 2 * lead) + " bytes",
                                 index, {kCat, kAbsent}});
            }
        }
    }
}

void add_cut_cases(std::vector<ScanCase>& table) {
    // Indexes cut short at every byte: inside a pair, inside a marker, inside the end marker;
    // a short one, where the whole of it is left to the byte-wise tail, and one long enough
    // for every path.
    const std::string cat = pair(kCat.first, kCat.byte);
    const std::string cut[] = {
        marker(0) + cat + pair('D', 0xA3) + marker(12) + cat + kEnd,
        marker(0) + filler(40) + cat + marker(90) + filler(7) + marker(-5) + filler(30) + cat +
            filler(2) + marker(200) + kEnd + cat,
    };
    for (const std::string& whole : cut) {
        for (std::size_t n = 0; n <= whole.size(); ++n) {
            table.push_back({"cut after " + std::to_string(n) + " of " +
                                 std::to_string(whole.size()) + " bytes",
                             whole.substr(0, n), {kCat, kDecoy, kAbsent}});
        }
    }
}

void add_buffer_edge_cases(std::vector<ScanCase>& table) {
    // Each event starting 0 to 9 bytes before the file buffer's edge, so that it straddles
    // it; the sentence that holds a hit starts before the edge.
    for (const Event& e : events()) {
        for (std::size_t before = 0; before < 10; ++before) {
            std::string index = marker(0);
            fill_to(index, File::kBufferSize - before);
            index += e.records + filler(600) + kEnd;
            table.push_back({std::string(e.name) + " " + std::to_string(before) +
                                 " bytes before the buffer's edge",
                             index, {kCat, kAbsent}});
        }
    }
    // A sentence longer than the buffer, with its hit near the end.
    std::string index = marker(0) + filler(40000) + pair(kCat.first, kCat.byte) + filler(20) + kEnd;
    table.push_back({"hit in a sentence longer than the buffer", index, {kCat}});
}

void add_random_cases(std::vector<ScanCase>& table) {
    // Records of a few kinds, including bytes no index written by the program holds: many
    // hits, short sentences, markers negative now and then.
    const unsigned char firsts[] = {'A', 'B', 'C', 0xFF};
    const unsigned char sigs[] = {0x00, 'A', 'C', 0x83};
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        const std::size_t size = seed <= 2 ? 300 : seed <= 4 ? 5000 : seed <= 6 ? 70000 : 150000;
        std::string index = marker(0);
        while (index.size() < size) {
            unsigned r = random() % 64;
            if (r < 6) index += marker(static_cast<std::int32_t>(random() & 0xFFFFFF));
            else if (r == 6) index += marker(-static_cast<std::int32_t>(1 + random() % 3));
            else index += pair(firsts[random() % 4], sigs[random() % 4]);
        }
        index += kEnd;
        table.push_back({"random records, seed " + std::to_string(seed), index,
                         {{'A', 0x83}, {'C', 'A'}, {'B', 0x00}, kAbsent}});
    }
}

std::vector<ScanCase> scan_table() {
    std::vector<ScanCase> table;
    add_alignment_cases(table);
    add_cut_marker_cases(table);
    add_cut_cases(table);
    add_buffer_edge_cases(table);
    add_random_cases(table);
    return table;
}

// ---- The comparison. ----

class ScanPaths : public mirdan::testing::TempDirTest {
protected:
    // Every call of the scan goes through here.
    std::int32_t scan(ScanState& state, SignatureMap& map, File& index, Sought s) {
        return scan_index(state, map, index, s.first, s.byte);
    }

    // Scans for each sought pair in turn, from the index's start, until the scan has read the
    // whole file; after each call the answer, the read position, the signature map and the
    // scan state must be the oracle's.
    ::testing::AssertionResult agrees(const ScanCase& c) {
        write_file("T.HSH", c.index);
        ScanState state, expected_state;
        SignatureMap map{}, expected_map{};
        for (Sought s : c.sought) {
            File index;
            if (!index.open("T.HSH", FileMode::read, FileKind::binary))
                return ::testing::AssertionFailure() << "no index";
            std::size_t p = 0;
            for (std::size_t call = 1; call <= c.index.size() + 2; ++call) {
                std::int32_t got = scan(state, map, index, s);
                std::int32_t want = oracle_scan(expected_state, expected_map, c.index, p, s);
                auto failure = [&]() {
                    return ::testing::AssertionFailure()
                           << c.name << ", seeking " << mirdan::testing::hex_dump(pair(s.first, s.byte))
                           << ", call " << call << ": ";
                };
                if (got != want) return failure() << "returned " << got << ", not " << want;
                if (index.tell() != static_cast<std::int64_t>(p))
                    return failure() << "left the index at " << index.tell() << ", not " << p;
                if (map != expected_map) return failure() << "signature map differs";
                // The ring position counts modulo 16: it is reduced before each store.
                if (state.ring != expected_state.ring ||
                    state.ring_position % 16 != expected_state.ring_position % 16)
                    return failure() << "ring differs";
                if (state.sentence_start != expected_state.sentence_start)
                    return failure() << "sentence start " << state.sentence_start << ", not "
                                     << expected_state.sentence_start;
                if (want < 0 && p == c.index.size()) break;
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ScanPaths, EveryPathReadsTheRecordsAsTheByteWiseReadingDoes) {
    const std::vector<ScanCase> table = scan_table();
    int failures = 0;
    for (const ScanCase& c : table) {
        ::testing::AssertionResult result = agrees(c);
        EXPECT_TRUE(result);
        if (!result && ++failures == 10) break;   // the first few say enough
    }
}

}  // namespace
}  // namespace mirdan::index
