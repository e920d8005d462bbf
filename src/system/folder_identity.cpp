/*
 * Identifies a folder by the device and inode that stat finds behind links.
 */
#include "system/folder_identity.hpp"

#include <sys/stat.h>

namespace mirdan::system {

bool folder_identity(const std::string& path, FolderIdentity& identity) {
    struct stat st{};
    // On failure identity keeps its old value.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

}  // namespace mirdan::system
