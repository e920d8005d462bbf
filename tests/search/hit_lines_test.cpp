// The hit review's bytes held to the rules written out piece by piece: the console lines with the
// wrapping rule applied byte by byte (and the bold words on a terminal), the reference record
// as " %s %lx %x \n" and the result text entry, each line end as CR LF on disk. The review
// gathers a hit's console bytes and breaks its lines once for the screen and the file; these
// cases walk every length, break and mark that gathering has to get right.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "base/fixed_text.hpp"
#include "files/file.hpp"
#include "review/note_records.hpp"
#include "search/hit_marks.hpp"
#include "search/hit_review.hpp"
#include "search/sentence_reader.hpp"
#include "support/scripted_console.hpp"
#include "support/test_support.hpp"
#include "terminal/screen.hpp"

namespace mirdan::search {

using base::FileName;
using files::File;
using files::FileKind;
using files::FileMode;
namespace screen = terminal::screen;

namespace {

using testing::ScriptedConsole;
using testing::read_file;

const std::string kPrompt = "\n\nrespond Y to include or S to skip A to abort L enter TAVROKE\n";

// The wrapping rule as it is written: for each byte, write it; after a space, when the column
// counter is past 65, set it to 0 and end the line; then count the byte. A marked word gets
// its sequences around it.
std::string wrapped(std::string_view bytes, std::string_view line_end, const WordMarks* marks) {
    std::string out;
    int column = 0;
    std::size_t mark = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (marks && mark < marks->count && marks->spans[mark].start == i) out += screen::bold;
        out += bytes[i];
        if (marks && mark < marks->count && marks->spans[mark].end == i + 1) {
            out += screen::normal_intensity;
            ++mark;
        }
        if (column > 65 && bytes[i] == ' ') {
            column = 0;
            out += line_end;
        }
        ++column;
    }
    return out;
}

std::string stored(std::string text) {   // what a text file holds for text
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\r\n");
    return text;
}

struct Expected {
    std::string console;
    std::string note;
    std::string result;
};

// What one reviewed hit writes, from the rules, for the sentence the reader stored.
Expected expected_review(const Hit& hit, const SentenceBuffer& sentence, bool marks_words, char key) {
    Expected e;
    e.console = std::string(hit.lead);
    char line[256];
    if (hit.position >= 0) {
        std::snprintf(line, sizeof line, " at position %lx\n", static_cast<unsigned long>(hit.position));
        e.console += "\nin file " + std::string(hit.listed_name) + line;
        std::string record(hit.record_name.size() + 32, '\0');
        record.resize(static_cast<std::size_t>(
            std::snprintf(record.data(), record.size(), " %.*s %lx %x \n", static_cast<int>(hit.record_name.size()),
                          hit.record_name.data(), static_cast<unsigned long>(hit.position), hit.pair.byte)));
        e.note = stored(record);
    }
    WordMarks marks;
    mark_words(sentence.view(), sentence.ends_at_period, hit.pair, marks);
    e.console += std::string(screen::white) + wrapped(sentence.view(), "\n", marks_words ? &marks : nullptr) +
                 std::string(screen::magenta);
    if (key != 0) e.console += kPrompt + key;
    const bool included = key == 0 || key == 'y' || key == 'a';
    e.result = stored((included ? wrapped(sentence.view(), "\n", nullptr) : std::string()) + "\n");
    return e;
}

// A sentence of random words of random lengths, some of them the listed word and its twin,
// separated by blanks, line feeds or CR LF, closed by a period or by the end of the text.
std::string random_sentence(std::mt19937& rng, std::size_t letters) {
    static const char* const kWords[] = {"queen", "quote", "Queen", "the", "a", "QUEEN"};
    std::string s;
    while (s.size() < letters) {
        const unsigned pick = rng() % 10;
        if (pick < 3) {
            s += kWords[rng() % 6];
        } else {
            const std::size_t length = pick == 9 ? 1 + rng() % 90 : 1 + rng() % 12;   // some long runs
            for (std::size_t i = 0; i < length; ++i) s += static_cast<char>('a' + rng() % 26);
        }
        const unsigned gap = rng() % 12;
        s += gap == 0 ? "\n" : gap == 1 ? "\r\n" : gap == 2 ? ",  " : " ";
    }
    return s;
}

class HitLines : public testing::TempDirTest {
protected:
    // Reviews one hit of text (its image in memory) and compares what it wrote with the rules.
    void review_and_compare(const std::string& text, Hit hit, ReviewMode mode, char key, bool marks_words) {
        std::remove("note");
        std::remove("result");
        ScriptedConsole console(key != 0 ? std::string(1, key) : std::string());
        console.set_marks_words(marks_words);
        File note, result, unused;
        ASSERT_TRUE(note.open("note", FileMode::append, FileKind::text));
        ASSERT_TRUE(result.open("result", FileMode::append, FileKind::text));
        const auto image = std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        hit.text = &unused;
        SentenceBuffer sentence;
        read_sentence(image, hit.position, sentence);
        hit.sentence = sentence.view();
        hit.ends_at_period = sentence.ends_at_period;
        const Decision decision = hit_review(console, hit, mode, note, result);
        ASSERT_TRUE(note.close());
        ASSERT_TRUE(result.close());
        const Expected e = expected_review(hit, sentence, marks_words, key);
        EXPECT_BYTES(e.console, console.output());
        EXPECT_BYTES(e.note, read_file("note"));
        EXPECT_BYTES(e.result, read_file("result"));
        const Decision want = key == 's' ? Decision::skip : key == 'a' ? Decision::abort : Decision::include;
        EXPECT_EQ(decision, want);
    }
};

TEST_F(HitLines, EverySentenceLengthAndBreakAsTheRulesWriteThem) {
    std::mt19937 rng(20);
    const index::Signature queen = index::search_word_signature("queen");
    const char* const kLeads[] = {"", "\n\n", "\n\n\n\n"};
    const char kKeys[] = {0, 'y', 's', 'a'};
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Sentences from empty to past the 500-character cut, ended by a period or the text.
        const std::size_t letters = round < 300 ? static_cast<std::size_t>(round) * 2 : 300 + rng() % 400;
        const std::int32_t position = static_cast<std::int32_t>(rng() % 3 == 0 ? rng() % 70000 : rng() % 40);
        std::string text = std::string(static_cast<std::size_t>(position), '.') + random_sentence(rng, letters);
        if (rng() % 4 != 0) text += ".";
        std::string name(1 + rng() % FileName::kCapacity, 'N');
        for (char& c : name) c = "ABCXYZ019._-"[rng() % 12];
        Hit hit{name, rng() % 2 ? std::string_view(name) : std::string_view("LOOK.LAS"), nullptr, position,
                queen};
        hit.lead = kLeads[rng() % 3];
        const char key = kKeys[rng() % 4];
        review_and_compare(text, hit, key == 0 ? ReviewMode::automatic : ReviewMode::manual, key, rng() % 2 == 1);
        if (HasFailure()) return;
    }
}

TEST_F(HitLines, BreaksAtTheColumnsOfTheRule) {
    // Spaces exactly at the columns where a break may or may not follow, on the first line and
    // the later ones, and lines of one long word.
    const index::Signature queen = index::search_word_signature("queen");
    const std::string cases[] = {
        std::string(65, 'a') + " " + std::string(70, 'b') + " queen.",
        std::string(66, 'a') + " " + std::string(64, 'b') + " " + std::string(64, 'c') + " queen.",
        std::string(66, 'a') + " " + std::string(65, 'b') + " " + std::string(65, 'c') + " queen.",
        "queen " + std::string(60, 'q') + " queen queen queen " + std::string(200, 'z') + " queen.",
        std::string(499, 'x') + " queen.",
        std::string(7, ' ') + std::string(120, ' ') + ".",
    };
    for (const std::string& text : cases) {
        for (bool marks_words : {false, true}) {
            SCOPED_TRACE(text.substr(0, 20));
            Hit hit{"A.TXT", "A.TXT", nullptr, 0, queen};
            review_and_compare(text, hit, ReviewMode::automatic, 0, marks_words);
        }
    }
}

TEST_F(HitLines, KnownSlotsOfEveryWidth) {
    ScriptedConsole console;
    for (std::int16_t slot : {1, 2, 9, 10, 99, 100, 120, 999}) {
        show_known(console, "\n\n", slot);
        EXPECT_BYTES("\n\nknown(" + std::to_string(slot) + ")", console.take_output());
    }
}

TEST_F(HitLines, PiecesLongerThanTheGatheringGoOutWholeAndInOrder) {
    // No search makes them: a name or a lead of thousands of bytes.
    const std::string text = "Some queen words.";
    const std::string name = std::string(3000, 'n') + "x" + std::string(3000, 'm');
    const std::string lead = std::string(2000, '\n') + "y" + std::string(3000, '\n');
    const index::Signature queen = index::search_word_signature("queen");
    for (const auto& [listed, before] : {std::pair<std::string_view, std::string_view>{name, "\n\n"},
                                         std::pair<std::string_view, std::string_view>{"A.TXT", lead},
                                         std::pair<std::string_view, std::string_view>{name, lead}}) {
        Hit hit{listed, "A.TXT", nullptr, 0, queen};
        hit.lead = before;
        review_and_compare(text, hit, ReviewMode::manual, 'y', true);
    }
}

TEST_F(HitLines, ReferenceRecordsOfEveryNameLength) {
    // Up to the longest name a record can carry and past the room of the short way.
    for (std::size_t length = 0; length <= 100; ++length) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        for (std::int32_t position : {0, 0xf, 0x10, 0xabcdef, 0x7fffffff, -1}) {
            for (unsigned signature : {0u, 5u, 0x83u, 0xffu}) {
                std::remove("note");
                File note;
                ASSERT_TRUE(note.open("note", FileMode::append, FileKind::text));
                review::write_reference_record(note, name, position, static_cast<unsigned char>(signature));
                ASSERT_TRUE(note.close());
                char line[256];
                std::snprintf(line, sizeof line, " %s %lx %x \n", name.c_str(), static_cast<unsigned long>(position),
                              signature);
                EXPECT_BYTES(stored(line), read_file("note")) << position << " " << signature;
            }
        }
    }
}

}  // namespace
}  // namespace mirdan::search
