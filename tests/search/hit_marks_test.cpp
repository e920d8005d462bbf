// The words that made a hit, in bold on a terminal: every word the index records for the hit's
// sentence with the hit's signature pair, twins included, stop words and longer words not.
#include <gtest/gtest.h>

#include <string>

#include "index/signature.hpp"
#include "search/cross_search.hpp"
#include "search/hit_marks.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"

namespace mirdan::search {
namespace {

using testing::read_file;
using testing::write_file;

// The sentence with each mark's word between [ and ].
std::string marked(std::string_view sentence, bool ends_at_period, std::string_view listed) {
    WordMarks marks;
    mark_words(sentence, ends_at_period, index::search_word_signature(listed), marks);
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < marks.count; ++i) {
        out += std::string(sentence.substr(at, marks.spans[i].start - at)) + "[" +
               std::string(sentence.substr(marks.spans[i].start, marks.spans[i].end - marks.spans[i].start)) + "]";
        at = marks.spans[i].end;
    }
    return out + std::string(sentence.substr(at));
}

TEST(HitMarks, TheWordsOfTheSentenceWithTheHitsPair) {
    // QUOTE is QUEEN's twin (Q, five letters, letter sum 78 = 62 + 16); TON is THE's, a stop word.
    ASSERT_EQ(index::search_word_signature("quote").byte, index::search_word_signature("queen").byte);
    ASSERT_EQ(index::search_word_signature("the").byte, index::search_word_signature("ton").byte);
    struct Case {
        const char* sentence;
        bool ends_at_period;
        const char* listed;
        const char* marked;
    };
    const Case cases[] = {
        {" The queen spoke.", true, "queen", " The [queen] spoke."},
        {" A Queen, a QUEEN-bee.", true, "queen", " A [Queen], a [QUEEN]-bee."},
        {" Queens quote the queen.", true, "queen", " Queens [quote] the [queen]."},
        {" The ton weighs a ton.", true, "ton", " The [ton] weighs a [ton]."},
        {" Only the queens.", true, "queen", " Only the queens."},
        {" Cut short at the queen.", false, "queen", " Cut short at the queen."},
        {" The queen, cut short.", false, "queen", " The [queen], cut short."},
        {" The queen at the end.", true, "queen", " The [queen] at the end."},
        {" cafe\xe9queen.", true, "queen", " cafe\xe9[queen]."},
        {"", true, "queen", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(marked(c.sentence, c.ends_at_period, c.listed), c.marked);
    }
}

// Taking out the two sequences gives the bytes of the unmarked screen exactly: the lines break
// where they break in a pipe, and nothing else changes. The files never get them.
class MarkedSearch : public SearchTest {
protected:
    struct Outcome {
        std::string console;
        std::string result;
        std::string note;
    };
    Outcome run(bool marks, bool cross) {
        for (const char* name : {"LOOK.AT", "LOOK.LAS", "$AVE-1T.---", "BEES.HSH", "$T-E-M-P.HSH"}) {
            std::remove(name);
        }
        SearchState fresh;
        state_ = fresh;
        add_word("queen");
        add_file("BEES.TXT");
        automatic();
        testing::ScriptedConsole console(cross ? "X.TXT\n" : "");
        console.set_marks_words(marks);
        if (cross) {
            cross_search(console, state_, associations_);
        } else {
            word_search(console, state_, associations_);
        }
        return {console.output(), read_file("LOOK.AT"), read_file("$AVE-1T.---")};
    }
};

std::string without_marks(std::string bytes) {
    for (std::string_view seq : {std::string_view("\x1b[1m"), std::string_view("\x1b[22m")}) {
        for (std::size_t at; (at = bytes.find(seq)) != std::string::npos;) bytes.erase(at, seq.size());
    }
    return bytes;
}

TEST_F(MarkedSearch, MarksAreTheOnlyChangeOfTheScreen) {
    std::string long_sentence = "The queen";
    while (long_sentence.size() < 300) long_sentence += " and the quote of the queen";
    write_file("BEES.TXT", "Bees hum. " + long_sentence + ". A queens' quote.");
    write_file("X.TXT", "Queen.");
    for (bool cross : {false, true}) {
        SCOPED_TRACE(cross ? "cross search" : "word search");
        const Outcome plain = run(false, cross);
        const Outcome marked_run = run(true, cross);
        EXPECT_EQ(plain.console.find("\x1b[1m"), std::string::npos);
        EXPECT_NE(marked_run.console.find(" The \x1b[1mqueen\x1b[22m and the \x1b[1mquote\x1b[22m of the "),
                  std::string::npos)
            << testing::visible(marked_run.console);
        EXPECT_NE(marked_run.console.find("queens' \x1b[1mquote\x1b[22m."), std::string::npos);
        EXPECT_BYTES(plain.console, without_marks(marked_run.console));
        EXPECT_BYTES(plain.result, marked_run.result);
        EXPECT_BYTES(plain.note, marked_run.note);
        EXPECT_EQ(marked_run.result.find('\x1b'), std::string::npos);
    }
}

}  // namespace
}  // namespace mirdan::search
