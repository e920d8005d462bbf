// Which folder a path leads to, through any links: a walk of a tree that follows links knows by
// it a folder it is already inside.
#pragma once

#include <cstdint>
#include <string>

namespace mirdan::system {

struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// False when path leads to no folder that can be looked at.
bool folder_identity(const std::string& path, FolderIdentity& identity);

}  // namespace mirdan::system
