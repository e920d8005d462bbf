/*
 * Turns one pass of readdir() into a list of names and answers lookups from it. The '/' that marks
 * a directory is part of the stored entry, so find() strips it to compare and to return.
 */
#include "files/directory.hpp"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <utility>

namespace mirdan::files {

std::vector<std::string> directory_names(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        bool is_dir = entry->d_type == DT_DIR;
        // The entry type settles nothing here; stat() follows a link, so one to a directory gets
        // the '/' and a dangling one does not.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st{};
            std::string path = dir + (dir.ends_with('/') ? "" : "/") + name;
            is_dir = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        names.push_back(is_dir ? name + "/" : name);
    }
    closedir(d);
    return names;
}

std::string folder_of(std::string_view name) {
    std::size_t slash = name.rfind('/');
    // "a/b" gives "a"; "/b" needs its own case, as the part before its slash is empty.
    return slash == std::string_view::npos ? std::string(".")
         : slash == 0                      ? std::string("/")
                                           : std::string(name.substr(0, slash));
}

// names_ reads folder_, not the moved-from parameter, so folder_ must stay declared first.
FolderListing::FolderListing(std::string folder)
    : folder_(std::move(folder)), names_(directory_names(folder_)) {}

std::string FolderListing::find(std::string_view name) const {
    std::size_t slash = name.rfind('/');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (base.empty()) return {};
    std::string_view directory_part = name.substr(0, name.size() - base.size());
    const std::string* found = nullptr;
    for (const std::string& entry : names_) {
        std::string_view plain = entry;
        if (plain.ends_with('/')) plain.remove_suffix(1);
        if (plain == base) return std::string(name);
        // Only remembered, since an exact match may still follow; otherwise the first one read
        // wins.
        if (!found && plain.size() == base.size() &&
            ::strncasecmp(plain.data(), base.data(), base.size()) == 0) {
            found = &entry;
        }
    }
    if (!found) return {};
    return std::string(directory_part) + found->substr(0, found->size() - found->ends_with('/'));
}

}  // namespace mirdan::files
