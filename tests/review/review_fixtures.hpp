// Texts shared by the review tests: the colour escapes, the review menu and the word group
// table of the example sentence, written out by hand.
#pragma once

#include <string>

#include "files/file.hpp"
#include "review/sentence_display.hpp"
#include "support/test_support.hpp"
#include "terminal/console.hpp"

namespace mirdan::review::fixtures {

inline const std::string R = "\x1b[31m", G = "\x1b[32m", Y = "\x1b[33m", B = "\x1b[34m",
                         M = "\x1b[35m", C = "\x1b[36m", W = "\x1b[37m";

inline const std::string kMenu =
    "\n\nT-tabulate word groups    V-view surrounding text   C-to continue\n"
    "R-to return to main menu  D-to display the line     ";

inline const std::string kExample = "It is late, but we stay because the work is not done.";

// One group's list line and its count line as the table prints them.
inline std::string group(const std::string& list, const std::string& count_line) {
    return W + list + "\n" + M + "-------------------------------" + count_line + "  \n";
}

inline const std::string kExampleTable =
    "\n\nWORD GROUP COUNT\n\n" +
    group(G + "IS, " + Y + B + M + "IS, ", "IS type ..........002") +
    group(G + Y + B + "BECAUSE, " + M, "BECAUSE type .....001") +
    group(G + Y + B + M, "AND type .........000") +
    group(G + Y + "BUT, " + B + M, "BUT type .........001") +
    group("IT, " + G + Y + "WE, " + B + M, "PRONOUNS .........002") +
    group(G + Y + B + M, "PREPOSITIONS......000") +
    group(G + Y + B + M + "NOT, ", "QUANTIFIERS.......001") +
    group(G + "LATE, " + Y + "STAY, " + B + "WORK, " + M + "DONE, ", "SPECIFICS.........004");

// Writes text to a file, reopens it and displays it from position into buffer.
inline int display_text(terminal::Console& console, const std::string& text, std::int32_t position,
                        ReviewBuffer& buffer) {
    mirdan::testing::write_file("SENTENCE.TXT", text);
    files::File file;
    EXPECT_TRUE(file.open("SENTENCE.TXT", files::FileMode::read, files::FileKind::text));
    return display_sentence(console, file, position, buffer);
}

}  // namespace mirdan::review::fixtures
