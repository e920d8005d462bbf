#include "terminal/failure_report.hpp"

#include "base/format.hpp"
#include "terminal/print.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::terminal {

void report_unable_to_open(Console& console, std::string_view name, LineEnd end) {
    const std::string shown = shown_on(console, name);
    print(console, end == LineEnd::line_feed ? "unable to open %.*s\n" : "unable to open %.*s",
          static_cast<int>(shown.size()), shown.data());
}

void pause_after_failure(Console& console) {
    for (int i = 0; i < 3; ++i) console.pause();
    // What was typed meanwhile was meant for the prompt that failed (a name typed again as
    // invited): on a terminal it must not run as command keys.
    console.discard_type_ahead();
}

}  // namespace mirdan::terminal
