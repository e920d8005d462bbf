// Paths split at their last '/', as every opener, index name and folder lookup splits them.
#include <gtest/gtest.h>

#include "base/file_names.hpp"

namespace mirdan::base {
namespace {

struct SplitCase {
    const char* path;
    const char* folder;
    const char* directory;
    const char* last;
};

// The folder is "." when the path has no slash, and the root keeps its slash. Otherwise just the
// last slash is taken off, so "./a//b" gives "./a/".
const SplitCase kSplitCases[] = {
    {"BEES.TXT", ".", "", "BEES.TXT"},
    {"texts/BEES.TXT", "texts", "texts/", "BEES.TXT"},
    {"../t/notes.v1.txt", "../t", "../t/", "notes.v1.txt"},
    {"/BEES.TXT", "/", "/", "BEES.TXT"},
    {"texts/", "texts", "texts/", ""},
    {"./a//b", "./a/", "./a//", "b"},
    {"", ".", "", ""},
};

TEST(SplitPath, TheFolderTheDirectoryPartAndTheLastPart) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = split_path(c.path);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.last, c.last);
        // The directory part keeps its slash, so joined with the last part it gives the path back
        // unchanged, even for an empty path.
        EXPECT_EQ(std::string(parts.directory) + std::string(parts.last), c.path);
    }
}

}  // namespace
}  // namespace mirdan::base
