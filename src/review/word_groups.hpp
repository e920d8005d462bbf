// The word group count: the words of the displayed sentence sorted by the nine connective
// tables into eight counted lists, with colour changes marking the connectives of groups 1 to 4.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.hpp"
#include "review/sentence_display.hpp"
#include "terminal/console.hpp"

namespace mirdan::review {

// IS, BECAUSE, AND, BUT, PRONOUNS, PREPOSITIONS, QUANTIFIERS, SPECIFICS.
inline constexpr int kGroupCount = 8;

// One group's list: words each followed by ", ", and colour escapes. A piece that would not
// fit stops the list growing for good, so nothing is ever cut halfway; the count goes on.
struct GroupList {
    base::FixedText<300> text;
    bool full = false;
    void add(std::string_view piece, std::string_view tail = {});
};

struct WordGroups {
    std::array<GroupList, kGroupCount> lists{};
    std::array<std::int16_t, kGroupCount> counts{};
};

// Classifies the words of buffer's word table.
WordGroups tabulate_word_groups(const ReviewBuffer& buffer);

// Tabulates and prints the heading, the eight lists and their count lines.
void word_group_count(terminal::Console& console, const ReviewBuffer& buffer);

}  // namespace mirdan::review
