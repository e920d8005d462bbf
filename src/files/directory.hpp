// Listing a directory, for the completion of file names at a prompt, and one reading of a folder
// for the lookups of a job that match names in any case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirdan::files {

// The names in dir, each directory with a '/' after it; empty when it cannot be read.
std::vector<std::string> directory_names(const std::string& dir);

// Whether the folder holds an entry of this name (a link counts, whatever it leads to).
bool folder_holds(std::string_view name);

// The folder of a file name: its directory part, "." when it has none.
std::string folder_of(std::string_view name);

// The names of a folder as one reading of it found them. A job that looks several names up in
// one folder (the build of an index: its stored index, its sharers, the leftovers of ended
// writers, a name for its temporary) reads the folder once, and sees it as it was then.
class FolderListing {
public:
    FolderListing() = default;   // an empty folder
    explicit FolderListing(std::string folder);

    const std::string& folder() const { return folder_; }
    // The names in the folder, each directory with a '/' after it.
    const std::vector<std::string>& names() const { return names_; }
    // The name, in this folder, of the file that name (a path in it) matches case-insensitively,
    // as find_file() gives it: name itself when it is there exactly, else the directory part
    // of name and the folder's spelling. Empty when no name matches.
    std::string find(std::string_view name) const;

private:
    std::string folder_;
    std::vector<std::string> names_;
};

}  // namespace mirdan::files
