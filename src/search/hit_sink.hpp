// Where a search hands each value its scans find: the search finds, the sink shows. The one
// sink of the program is the hit review (hit_review.hpp), which writes the hit's console
// lines, its reference record and its result text entry.
#pragma once

#include "search/hit_review.hpp"

namespace mirdan::search {

class HitSink {
public:
    virtual ~HitSink() = default;
    // Takes one value (a sentence offset, or -1 at the end of the index); returns the
    // decision, Decision::none for a sentence already known.
    virtual Decision take(const Hit& hit) = 0;
};

// The hit review as a sink, over the streams of one search.
class HitPrinter final : public HitSink {
public:
    HitPrinter(terminal::Console& console, SearchState& state, files::File& note, files::File& result)
        : console_(console), state_(state), note_(note), result_(result) {}
    Decision take(const Hit& hit) override;

private:
    terminal::Console& console_;
    SearchState& state_;
    files::File& note_;
    files::File& result_;
};

}  // namespace mirdan::search
