// The nine connective tables, the colour rotation and the printed word group table.
#include "review/word_groups.hpp"

#include <cstddef>
#include <span>

#include "base/format.hpp"
#include "terminal/print.hpp"
#include "terminal/screen.hpp"

namespace mirdan::review {

using base::FixedText;
using terminal::Console;
using terminal::print;
namespace screen = terminal::screen;

namespace {

// The first eight values index the lists, the counts and kCountLines, so their order must match in
// all of them. kNone equals kGroupCount, one past the last entry, and must never be used as an
// index.
enum Group { kIs, kBecause, kAnd, kBut, kPronouns, kPrepositions, kQuantifiers, kSpecifics,
             kNone };

using Word = std::string_view;
// Entries in all the tables must be in upper case, because display_sentence stores words that way
// and the comparison is exact.
constexpr Word kIsWords[] = {"AM", "ARE", "BE", "BEEN", "IS", "SEEM", "SEEMS"};
constexpr Word kBecauseWords[] = {"AS", "BECAUSE", "FOR", "SINCE", "SO", "THEREFORE", "THUS",
                                  "WHY"};
constexpr Word kAndWords[] = {"AND", "ANOTHER", "ADDITION", "ALSO", "NEITHER", "NOR", "OR",
                              "PLUS"};
constexpr Word kButWords[] = {"ALTHOUGH", "BUT", "HOWEVER", "NEVERTHELESS", "ONLY", "THOUGH",
                              "WHILE"};
constexpr Word kPronounWords[] = {"HIS", "HIM", "I", "IT", "ME", "MY", "OUR", "SHE", "THEIR",
                                  "THAT", "THEM", "THEY", "THESE", "THIS", "THOSE", "US", "WE",
                                  "WHAT", "WHATEVER", "WHICH", "WHO", "WHOSE", "YOU", "YOUR"};
constexpr Word kPrepositionWords[] = {"ABOVE", "ABOUT", "AFTER", "AMONG", "AT", "BEFORE",
                                      "BESIDE", "BY", "DOWN", "FOR", "FROM", "IN", "INTO", "OF",
                                      "ON", "OUT", "TO", "UPON", "UNTIL", "WITH", "WITHOUT"};
// A word found here is counted nowhere: "THE" raises no count and enters no list.
constexpr Word kArticleWords[] = {"A", "AN", "THE"};
constexpr Word kQuantifierWords[] = {"ANY", "ALL", "EVERY", "GREAT", "MUCH", "MANY", "NEXT",
                                     "PART", "SO", "SOME", "SUCH", "VERY", "WHOLE"};
// A second table for the QUANTIFIERS group; its words share the list and count of the table above.
constexpr Word kFewWords[] = {"FEW", "LAST", "LITTLE", "MODEST", "NO", "NONE", "NOT", "ONLY",
                              "SLIGHT"};

struct ConnectiveTable {
    Group group;    // kNone: the articles, which are only kept out of SPECIFICS
    bool colours;   // the connectives whose place is marked by a change of colour
    std::span<const Word> words;
};

// Searched in this order; FOR, SO and ONLY stand in two tables and count in both.
constexpr ConnectiveTable kTables[] = {
    {kIs, true, kIsWords},
    {kBecause, true, kBecauseWords},
    {kAnd, true, kAndWords},
    {kBut, true, kButWords},
    {kPronouns, false, kPronounWords},
    {kPrepositions, false, kPrepositionWords},
    {kNone, false, kArticleWords},
    {kQuantifiers, false, kQuantifierWords},
    {kQuantifiers, false, kFewWords},
};

// The first connective turns its place green, then yellow, blue, magenta, cyan, red, green...
constexpr std::array<std::string_view, 6> kColours = {
    screen::red, screen::green, screen::yellow, screen::blue, screen::magenta, screen::cyan};

// Format strings, one per group in the order of Group; each takes exactly one int, so a count of 7
// prints as 007.
constexpr std::array<const char*, kGroupCount> kCountLines = {
    "-------------------------------IS type ..........%03d  \n",
    "-------------------------------BECAUSE type .....%03d  \n",
    "-------------------------------AND type .........%03d  \n",
    "-------------------------------BUT type .........%03d  \n",
    "-------------------------------PRONOUNS .........%03d  \n",
    "-------------------------------PREPOSITIONS......%03d  \n",
    "-------------------------------QUANTIFIERS.......%03d  \n",
    "-------------------------------SPECIFICS.........%03d  \n",
};

// Compares whole words only: "SEEMED" matches neither "SEEM" nor "SEEMS" and ends up in SPECIFICS.
bool holds(const ConnectiveTable& table, std::string_view word) {
    for (std::string_view entry : table.words) {
        if (entry == word) return true;
    }
    return false;
}

}  // namespace

void GroupList::add(std::string_view piece, std::string_view tail) {
    if (full) return;
    // Piece and tail are measured together, so a word is never stored without its ", ". Once full
    // is set, even a shorter piece or a colour escape is refused, which keeps the list a true
    // beginning of the sequence.
    if (text.size() + piece.size() + tail.size() > FixedText<300>::kCapacity) {
        full = true;
        return;
    }
    text.append(piece);
    if (!tail.empty()) text.append(tail);
}

// For "The dog is here for me." THE is dropped, DOG and HERE go to SPECIFICS, IS to its own group,
// FOR to both BECAUSE and PREPOSITIONS, and ME to PRONOUNS. The place turns green at IS and yellow
// at FOR, so HERE stands in green in its list.
WordGroups tabulate_word_groups(const ReviewBuffer& buffer) {
    WordGroups groups;
    std::size_t colour = 0;
    // Entry 0 of the word table is unused; a length of 0 ends the words, and the capacity bounds
    // the walk should no such entry come.
    for (std::size_t k = 1; k < ReviewBuffer::kWordCapacity && buffer.word_length[k] != 0; ++k) {
        std::string_view word = buffer.word(k);
        bool found = false;
        for (const ConnectiveTable& table : kTables) {
            // The search goes on after a match, so a word in two tables is counted twice and the
            // counts can add up to more than the number of words.
            if (!holds(table, word)) continue;
            // Set before the kNone test, or the articles would fall through to SPECIFICS.
            found = true;
            if (table.group == kNone) continue;
            if (table.colours) {
                // Starting from 0, the first connective moves to entry 1, green; after entry 5,
                // cyan, it wraps to entry 0, red.
                colour = colour == kColours.size() - 1 ? 0 : colour + 1;
                // The escape goes into all eight lists, so that words after the connective show
                // its colour in whichever list they land. It is added before the word itself,
                // which therefore has the new colour too. Escapes take up room in every list, even
                // one that holds no words.
                for (GroupList& list : groups.lists) list.add(kColours[colour]);
            }
            // Counted apart from the list, so the count stays right after the list is full.
            ++groups.counts[table.group];
            groups.lists[table.group].add(word, ", ");
        }
        if (!found) {
            ++groups.counts[kSpecifics];
            groups.lists[kSpecifics].add(word, ", ");
        }
    }
    return groups;
}

void word_group_count(Console& console, const ReviewBuffer& buffer) {
    WordGroups groups = tabulate_word_groups(buffer);
    console.write("\n\n");
    console.write("WORD GROUP COUNT\n\n");
    for (int g = 0; g < kGroupCount; ++g) {
        // A list may end in any colour of the rotation; setting white here keeps it from running
        // into the next list, whose words stay white until its first escape.
        console.write(screen::white);   // each list white, then its count line magenta
        console.write(groups.lists[static_cast<std::size_t>(g)].text.view());
        console.write("\n");
        console.write(screen::magenta);
        print(console, kCountLines[static_cast<std::size_t>(g)], groups.counts[static_cast<std::size_t>(g)]);
    }
}

}  // namespace mirdan::review
