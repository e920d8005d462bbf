// File-name completion as pure work: a typed prefix and a folder's names in, what fits out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/file_name_completion.hpp"

namespace mirdan::terminal {
namespace {

// One row: prefix and names go in, choices and completed must come out. completed is empty when
// nothing fits, and also when the names that fit share no first letter.
struct CompletionCase {
    const char* name;
    std::string prefix;
    std::vector<std::string> names;
    std::vector<std::string> choices;
    std::string completed;
};

// Out of order and in mixed case on purpose, so the sorted choices cannot come from the input's
// order. It must stay above the table, whose rows copy it as they are initialised.
const std::vector<std::string> kFolder = {"./", "../", ".hidden", "BEES.TXT", "bees.bak",
                                          "BEETLES.TXT", "ANTS.TXT", "notes/"};

const CompletionCase kCompletionCases[] = {
    {"nothing fits", "zz", kFolder, {}, ""},
    {"one fits, whatever its case", "an", kFolder, {"ANTS.TXT"}, "ANTS.TXT"},
    {"several, as far as they agree, spelt as the first sorted", "bee", kFolder,
     {"BEES.TXT", "BEETLES.TXT", "bees.bak"}, "BEE"},
    {"several that agree past the prefix", "BEES", kFolder, {"BEES.TXT", "bees.bak"}, "BEES."},
    {"a directory keeps its slash", "NO", kFolder, {"notes/"}, "notes/"},
    {"an empty prefix: every name but the hidden ones", "", kFolder,
     {"ANTS.TXT", "BEES.TXT", "BEETLES.TXT", "bees.bak", "notes/"}, ""},
    {"a hidden name only for a prefix with a dot; never . or ..", ".", kFolder, {".hidden"},
     ".hidden"},
    {"an empty folder", "a", {}, {}, ""},
};

TEST(FileNameCompletion, TheNamesThatFitAndWhatThePrefixBecomes) {
    for (const CompletionCase& c : kCompletionCases) {
        FileNameCompletion found = complete_file_name(c.prefix, c.names);
        EXPECT_EQ(found.choices, c.choices) << c.name;
        EXPECT_EQ(found.completed(), c.completed) << c.name;
    }
}

}  // namespace
}  // namespace mirdan::terminal
