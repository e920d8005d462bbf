#include "files/directory.hpp"

#include <dirent.h>
#include <sys/stat.h>

namespace mirdan::files {

std::vector<std::string> directory_names(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        bool is_dir = entry->d_type == DT_DIR;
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

}  // namespace mirdan::files
