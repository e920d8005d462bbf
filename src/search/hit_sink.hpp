// What a search hands on for each value its scans find, and what it gets back: the search finds,
// the sink shows. A search passes over the sentences already offered in its chain and reads the
// sentence of each new hit itself; the sink only writes what it is given (the program's one sink
// is the hit review, hit_review.hpp: console lines, reference record, result text entry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "files/file.hpp"
#include "index/signature.hpp"

namespace mirdan::search {

// What the reader decided for a hit. none only while the prompt waits.
enum class Decision { none = 0, include = 1, skip = 2, abort = 3 };

// A sentence that a pass found and that this chain of searches has not offered before.
struct Hit {
    std::string_view listed_name;   // shown, and passed to the note reviewer
    std::string_view record_name;   // written into the reference record
    files::File* text = nullptr;    // the searched text, open for reading, for the note reviewer
    std::int32_t position = 0;      // the sentence's offset in the text, 0 or more
    index::Signature pair{};        // the signature pair that matched
    // The sentence as the sentence reader stored it (1 to 501 bytes, closed with a period), and
    // whether that period is the text's own.
    std::string_view sentence{};
    bool ends_at_period = false;
    // What the search writes for the scan call that gave the value: the sink writes it ahead of
    // the value's own console bytes, in one piece with them.
    std::string_view lead{};
};

// The bytes the sink writes for a new sentence, made before its turn: the console bytes, and
// before them the lead that the search was expected to write for it (lead_made, whose bytes lie
// before console too, and which the sink writes in one piece with them when the search's lead
// is those very bytes), the reference record and the result text entry as stored. Made only for
// the automatic review on a console without a text screen, where the decision is include.
struct MadeHit {
    const char* console = nullptr;   // lead_made.size() bytes before it are lead_made's
    std::size_t console_size = 0;
    // The lead made, as the maker was given it: told apart without a read of the bytes made.
    std::string_view lead_made{};
    std::int32_t value = 0;   // the sentence's offset, the value its pass gives
    std::string_view record{};
    std::string_view entry{};
    bool made_with(std::string_view lead) const { return lead == lead_made; }
};

// New sentences made before their turn, one after another: each stream's bytes of them laid end
// to end (the console bytes with their leads), and the size of each one's bytes in each.
struct MadeRun {
    std::string_view console;
    std::string_view records;
    std::string_view entries;
    std::span<const std::uint16_t> console_sizes;
    std::span<const std::uint16_t> record_sizes;
    std::span<const std::uint16_t> entry_sizes;
};

class HitSink {
public:
    virtual ~HitSink() = default;
    // A new sentence; returns include, skip or abort.
    virtual Decision take(const Hit& hit) = 0;
    // A new sentence whose bytes were made before its turn; returns include.
    virtual Decision take_made(std::string_view lead, const MadeHit& hit) = 0;
    // The check the sink's console makes before each write (where a pending signal ends the
    // program): made for each new sentence made before its turn that goes into a run.
    virtual void check_before_write() = 0;
    // A run of new sentences made before their turn, each one offered in its order, found new,
    // made with its lead and checked (check_before_write()). Each is included, as take_made()
    // would include it with its lead.
    virtual void take_run(const MadeRun& run) = 0;
    // A value this chain has offered before (a sentence, or the end of a pass), slot the lowest
    // slot of the known sentences that holds it.
    virtual void known(std::string_view lead, std::int16_t slot) = 0;
    // The end of a pass (the index has no further hit), new to the known sentences. Stands for
    // an included empty sentence.
    virtual void pass_end(std::string_view lead) = 0;
};

}  // namespace mirdan::search
