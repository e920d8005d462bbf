// The replay engine of both searches. A search over one listed file is a run of passes, each
// the scan calls for one value (a signature pair) from the start of the index; the engine
// replays them from walks of the file's index, each walk finding many pairs at once, and hands
// every new sentence to the hit sink with its text. A value already offered in the chain is
// passed over here, by the known check, and the end of each pass is told apart. The values, the
// signature map, the ring, the known checks and the screen come out as passes of the design's
// scan, one scan call per value, give them. A search says only where its values come from and
// what it writes around each scan call.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <span>
#include <string_view>

#include "index/index_walk.hpp"
#include "index/signature.hpp"
#include "search/hit_sink.hpp"
#include "search/hits_ahead.hpp"
#include "search/listed_file.hpp"
#include "search/search_state.hpp"

namespace mirdan::search {

// What a search writes for each scan call of a pass, before the value it returns: the sink
// writes the bytes ahead of the value's own, in one piece with them. They stay valid for the
// pass.
class ScanCalls {
public:
    virtual ~ScanCalls() = default;
    virtual std::string_view scan_call() = 0;
};

class Replay {
public:
    Replay(SearchState& state, index::IndexWalk& walk, ListedFile& file, HitSink& sink)
        : state_(state), walk_(walk), file_(file), sink_(sink) {}
    // However the replay of the file ends (its last pass done, an abort, or the program's end
    // unwinding through it), the signature map and the ring are left where the scans would
    // have left them: every sentence of the hits replayed, the markers up to the last hit.
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Walks the file's index for pairs (all different, at most IndexWalk::kSlots); what the
    // passes of the walk before found is collected first. The hits made ahead are no longer
    // taken: they are those of the walk before.
    void walk(std::span<const index::Signature> pairs);
    // The same for a walk the replay's IndexWalk has made already, of the file's index for pairs.
    void walked(std::span<const index::Signature> pairs);
    // One pass for the pair in slot of the last walk: its hits, then the end of the index,
    // each known check done and each new one handed to the sink after calls.scan_call() and
    // with its bytes, and with record_name for the reference record. True after an abort.
    bool pass(std::size_t slot, std::string_view record_name, ScanCalls& calls);
    // The hits of the walk taken, made ahead: the new ones among them go to the sink as made,
    // until the next walk().
    void made_ahead(HitsAhead& hits) { made_ = &hits; }

private:
    // One value of a pass through the known check to the sink.
    Decision offer(std::int32_t value, std::string_view record_name, index::Signature pair,
                   std::string_view lead, const MadeHit* made = nullptr);
    // ORs into the map the sentences the passes of the current walk have found so far.
    void collect();

    SearchState& state_;
    index::IndexWalk& walk_;
    ListedFile& file_;
    HitSink& sink_;
    HitsAhead* made_ = nullptr;
    std::array<index::Signature, index::IndexWalk::kSlots> pairs_{};
    std::size_t pair_count_ = 0;
    bool walked_ = false;
    std::bitset<index::IndexWalk::kSlots> passed_;   // slots whose pass ran to its end
    // The pass under way: its slot, the markers it has stored into the ring, and the place of
    // the last hit it has handed on among the slot's hit sentences (none while hits_ is 0).
    std::size_t slot_ = 0;
    std::size_t stored_ = 0;
    std::size_t last_hit_ = 0;
    std::size_t hits_ = 0;
};

}  // namespace mirdan::search
