// A file that appears under its name complete or not at all: it is written under a temporary
// name beside the final one and renamed over it only when whole and on the disk.
#pragma once

#include <string>
#include <string_view>

#include "files/file.hpp"

namespace mirdan::files {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();   // a temporary that was not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Removes what a killed writer of final_name may have left and creates the temporary
    // afresh for writing; false when it cannot be created, or when what lies under
    // final_name is not a regular file (which is never replaced).
    bool open(std::string_view final_name, FileKind kind);
    File& file() { return file_; }
    // Flushes, syncs and closes the temporary and renames it over final_name (over the file
    // that matches it case-insensitively, if one does). False, with the temporary removed and
    // final_name as it was, when any write, the sync or the rename failed.
    bool commit();

    // The temporary of final_name: final_name with ".partial" after it. It never ends in the
    // suffix of any name a writer gives its files, so it is never read as one of them.
    static std::string temporary_name(std::string_view final_name);

private:
    void discard();

    File file_;
    std::string final_name_;
    std::string temporary_name_;
};

}  // namespace mirdan::files
