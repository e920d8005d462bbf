/*
 * Turns one pass of readdir() into a list of names and answers lookups from it, so find() makes no
 * system calls. The '/' that directory_names() puts after directories is stripped again before
 * names are compared.
 */
#include "files/directory.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <utility>

#include "base/file_names.hpp"

namespace mirdan::files {

using base::same_in_any_case;
using base::split_path;

std::vector<std::string> directory_names(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        bool is_dir = entry->d_type == DT_DIR;
        // For these types only stat() can tell; it follows a link, and a dangling one fails there
        // and is listed without '/'.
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

bool folder_holds(std::string_view name) {
    struct stat st{};
    return !name.empty() && lstat(std::string(name).c_str(), &st) == 0;
}

std::string folder_of(std::string_view name) { return std::string(split_path(name).folder); }

// folder_ must stay declared before names_, which is read from it once the parameter has been
// moved away.
FolderListing::FolderListing(std::string folder)
    : folder_(std::move(folder)), names_(directory_names(folder_)) {}

std::string FolderListing::find(std::string_view name) const {
    const base::PathParts parts = split_path(name);
    std::string_view base = parts.last;
    if (base.empty()) return {};
    std::string_view directory_part = parts.directory;
    const std::string* found = nullptr;
    for (const std::string& entry : names_) {
        std::string_view plain = entry;
        if (plain.ends_with('/')) plain.remove_suffix(1);
        if (plain == base) return std::string(name);
        // Keeps the first such match but reads on, since an exact one later in the list wins.
        if (!found && same_in_any_case(plain, base)) {
            found = &entry;
        }
    }
    if (!found) return {};
    // For "a/FOO" and the entry "foo/", 4 - 1 characters are kept, giving "a/foo".
    return std::string(directory_part) + found->substr(0, found->size() - found->ends_with('/'));
}

}  // namespace mirdan::files
