// The note file as the next search finds it: whatever lies after the last line feed (a record
// torn by a kill, another program's bytes, the user's own text in a note file named with N)
// stays, ended with a line end so that the new records start on lines of their own. A record
// torn by a write the search saw fail is cut off by that search at once (write_fault_test).
#include <gtest/gtest.h>

#include <string>

#include "search/cross_search.hpp"
#include "search/word_search.hpp"
#include "search_fixture.hpp"

namespace mirdan::search {
namespace {

using testing::exists;
using testing::read_file;
using testing::ScriptedConsole;
using testing::write_file;

const std::string kCatRecords = " A.TXT 0 83 \r\n A.TXT 17 83 \r\n";

class NoteRepair : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        write_file("A.TXT", kTextA);
        add_file("A.TXT");
        add_word("cat");
        automatic();
    }
    // The note file after one word search for cat that found it holding before.
    std::string after_search(const std::string& before) {
        write_file("$AVE-1T.---", before);
        ScriptedConsole console;
        word_search(console, state_, associations_);
        return read_file("$AVE-1T.---");
    }
};

// Records as the searches write them, each cut at every length short of its line feed: the
// name, the position, the signature byte, the blanks and the CR of its line end torn off. No
// byte is removed, however much it reads like a torn record: a user's last line ( Fin,
// ABC 12, see 1f0 e5) can read so, and the program cannot tell it from one of its own.
TEST_F(NoteRepair, ATailThatReadsAsATornRecordIsKept) {
    const std::string earlier = " OLD.TXT 5 83 \r\n";
    const std::string records[] = {
        " A.TXT 0 83 \r",
        " LOOK.LAS 1a2b3c 5 \r",
        " ../texts/notes.v1.txt ffffff e4 \r",
        " " + std::string(49, 'N') + " 7fffffff ff \r",   // the longest name, a 32-bit position
        " Fin", " ABC 12", " see 1f0 e5", " chapter 7 a",
    };
    for (const std::string& record : records) {
        for (std::size_t length = 1; length <= record.size(); ++length) {
            const std::string torn = record.substr(0, length);
            SCOPED_TRACE(testing::visible(torn));
            EXPECT_BYTES(torn + "\r\n" + kCatRecords, after_search(torn));
            EXPECT_BYTES(earlier + torn + "\r\n" + kCatRecords, after_search(earlier + torn));
        }
    }
}

struct TailCase {
    const char* name;
    std::string before;   // kept byte for byte; a line end follows it when it has none
    bool ended;
};

// Tails that no search writes: the user's own text in a note file named with N, or what
// another program left. Not one byte of them is removed.
const TailCase kKeptTails[] = {
    {"empty", "", true},
    {"whole records", " A.TXT 0 83 \r\n B.TXT c 44 \r\n", true},
    {"ends in a bare line feed", "my notes\n", true},
    {"user text without a line feed", "my notes\r\nbees swarm in may", false},
    {"only user text", "bees swarm in may", false},
    {"line ends of CR alone", "first line\rsecond line\rthird line\r", false},
    {"one CR-ended line that starts with a blank", " bees\r", false},
    {"a blank, then words", " bees swarm", false},
    {"two blanks first", "  A.TXT 0 83 ", false},
    {"a tab in the name's place", " A.TXT\t0 83 ", false},
    {"position with a leading zero", " A.TXT 0c 83 ", false},
    {"position in capitals", " A.TXT C 83 ", false},
    {"position of nine digits", " A.TXT 123456789", false},
    {"signature of three digits", " A.TXT c 123", false},
    {"signature with a leading zero", " A.TXT c 03 ", false},
    {"two blanks after the signature", " A.TXT c 83  ", false},
    {"text after the record's blank", " A.TXT c 83 x", false},
    {"text after its CR", " A.TXT c 83 \rmore", false},
    {"a name longer than any listed one", " " + std::string(50, 'N'), false},
    {"a long line", std::string(9000, 'y'), false},
    {"a long line after records", " A.TXT 0 83 \r\n" + std::string(9000, 'y'), false},
    {"a control byte", "notes\x1a", false},
};

TEST_F(NoteRepair, AnyOtherTailIsKeptWithALineEndAfterIt) {
    for (const TailCase& c : kKeptTails) {
        SCOPED_TRACE(c.name);
        EXPECT_BYTES(c.before + (c.ended ? "" : "\r\n") + kCatRecords, after_search(c.before));
    }
}

TEST_F(NoteRepair, AMissingNoteFileIsCreated) {
    EXPECT_FALSE(exists("$AVE-1T.---"));
    ScriptedConsole console;
    word_search(console, state_, associations_);
    EXPECT_BYTES(kCatRecords, read_file("$AVE-1T.---"));
}

// The cross search opens the note file the same way.
TEST_F(NoteRepair, TheCrossSearchMendsTheNoteFileAlike) {
    write_file("X.TXT", "A dog ran.");
    const std::string cases[][2] = {
        {"my notes", "my notes\r\n"},
        {" A.TXT 0 8", " A.TXT 0 8\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        write_file("$AVE-1T.---", c[0]);
        state_.known.clear();
        ScriptedConsole console("X.TXT\n");
        cross_search(console, state_, associations_);
        EXPECT_BYTES(c[1] + " A.TXT c a3 \r\n", read_file("$AVE-1T.---"));
    }
}

}  // namespace
}  // namespace mirdan::search
