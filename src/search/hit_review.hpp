// The hit review: how both searches show and record what their passes hand the hit sink.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "files/file.hpp"
#include "review/note_records.hpp"
#include "search/hit_sink.hpp"
#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

// Writes bytes by the wrapping rule (a line feed after a space past column 65). The column
// counter starts at 0 for each call.
void write_wrapped(terminal::Console& console, std::string_view bytes);
void write_wrapped(files::File& stream, std::string_view bytes);

// Reviews one new sentence: shows it, writes its reference record, asks in manual mode and
// writes its result text entry; returns the decision. note and result are text files: their
// line ends go out as CR LF, built with the bytes. The hit's console bytes, its lead first, are
// gathered and go to the console in one write (pieces longer than any a search makes go in
// order, in more).
// In manual mode, at_wait (when set) is called once, before the first prompt that has to
// wait for its key.
Decision hit_review(terminal::Console& console, const Hit& hit, ReviewMode mode, files::File& note,
                    files::File& result, std::function<void()>* at_wait = nullptr);
// The most bytes make_hit makes for one hit, into each of its three places.
inline constexpr std::size_t kMadeConsoleMost = 4096;
inline constexpr std::size_t kMadeRecordMost = review::kStoredRecordMost;
inline constexpr std::size_t kMadeEntryMost = 520;
// Makes what hit_review writes for hit in automatic mode on a console without a text screen
// whose marks_words() is marks_words: lead, then the hit's console bytes, into console
// (lead.size() + kMadeConsoleMost bytes); its reference record into record and its result text
// entry into entry (kMadeRecordMost and kMadeEntryMost bytes). False when the hit's bytes cannot
// be made so (a record name longer than a stored record takes).
bool make_hit(const Hit& hit, bool marks_words, std::string_view lead, char* console, char* record, char* entry,
              MadeHit& made);
// A known value: the lead and "known(%d)" with its slot, nothing else.
void show_known(terminal::Console& console, std::string_view lead, std::int16_t slot);
// The end of a pass, new to the known sentences: the lead and the two colours on the console,
// an empty line in the result text.
void show_pass_end(terminal::Console& console, std::string_view lead, files::File& result);

// The hit review as the sink of one search, over its streams.
class HitPrinter final : public HitSink {
public:
    HitPrinter(terminal::Console& console, const SearchState& state, files::File& note, files::File& result)
        : console_(console), state_(state), note_(note), result_(result) {}
    Decision take(const Hit& hit) override;
    Decision take_made(std::string_view lead, const MadeHit& hit) override;
    void check_before_write() override { console_.check_before_write(); }
    void take_run(const MadeRun& run) override;
    void known(std::string_view lead, std::int16_t slot) override;
    void pass_end(std::string_view lead) override;
    // Called once, at the first prompt of a manual review that waits for its key: what the
    // search starts once its first hit is shown.
    void at_first_wait(std::function<void()> start) { at_wait_ = std::move(start); }

private:
    terminal::Console& console_;
    const SearchState& state_;
    files::File& note_;
    files::File& result_;
    std::function<void()> at_wait_;
};

}  // namespace mirdan::search
