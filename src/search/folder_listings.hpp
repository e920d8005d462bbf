// The folders of a search's listed files as one reading of each found them, for the work done
// ahead of the files' turns: a look at a file ahead reads no folder again. What it finds there
// (a stored index, or none) is looked for again by the file's turn, in the folder as it is then,
// and what was done ahead is taken only where the turn finds the same.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "files/directory.hpp"

namespace mirdan::search {

class FolderListings {
public:
    // The folder of the file named name, as it was at the first call for it. On the main thread.
    const files::FolderListing& of(std::string_view name) {
        std::string folder = files::folder_of(name);
        auto found = by_folder_.find(folder);
        if (found == by_folder_.end()) found = by_folder_.emplace(folder, files::FolderListing(folder)).first;
        return found->second;
    }

private:
    std::unordered_map<std::string, files::FolderListing> by_folder_;
};

}  // namespace mirdan::search
