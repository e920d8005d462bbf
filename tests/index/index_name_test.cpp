// The index name rule: the stem of at most ten characters of a name's last part, then ".HSH".
#include <gtest/gtest.h>

#include "index/index_name.hpp"

namespace mirdan::index {
namespace {

TEST(IndexName, StemOfAtMostTenCharactersOfTheLastPartThenHsh) {
    struct Case { const char* text; const char* index; };
    const Case cases[] = {
        {"REPORT.TXT", "REPORT.HSH"},
        {"NOTES", "NOTES.HSH"},
        {"LOOK.AT", "LOOK.HSH"},
        {"LONGFILENAME", "LONGFILENA.HSH"},
        {"verylongname.txt", "verylongna.HSH"},
        {"ABCDEFGHIJ.K", "ABCDEFGHIJ.HSH"},
        {"a.b.c", "a.HSH"},
        {".txt", ".HSH"},
        {"", ".HSH"},
        // A name with a directory part: the rule on its last part, the index beside the text.
        {"texts/BEES.TXT", "texts/BEES.HSH"},
        {"./A.TXT", "./A.HSH"},
        {"../t/notes.v1.txt", "../t/notes.HSH"},
        {"no-such-dir/pets.txt", "no-such-dir/pets.HSH"},
        {"a.b/c", "a.b/c.HSH"},
        {"dir/verylongname.txt", "dir/verylongna.HSH"},
        {"/dev/zero", "/dev/zero.HSH"},
        {"t/A.TXT", "t/A.HSH"},   // as the whole-name rule gave it
        {"dir/", "dir/.HSH"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu/w",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu/w.HSH"},   // 49 characters give 53
    };
    for (const Case& c : cases) EXPECT_STREQ(index_name(c.text).c_str(), c.index) << c.text;
}

}  // namespace
}  // namespace mirdan::index
