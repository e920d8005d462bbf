// The temporary beside the final name, its removal when not committed, and the commit.
#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace mirdan::files {

namespace {

// Puts a rename in the directory on the disk too, so that after a power cut the name holds
// the new file or the old one. A directory that cannot be synced is no failure of the file.
void sync_directory_of(std::string_view name) {
    std::size_t slash = name.rfind('/');
    std::string dir = slash == std::string_view::npos ? std::string(".")
                    : slash == 0                      ? std::string("/")
                                                      : std::string(name.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string AtomicFile::temporary_name(std::string_view final_name) {
    return std::string(final_name) + ".partial";
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(std::string_view final_name, FileKind kind) {
    discard();
    final_name_ = std::string(final_name);
    temporary_name_ = temporary_name(final_name);
    remove_file(temporary_name_);   // a leftover of a killed build, in whatever case
    // Only a regular file is replaced: a directory, a FIFO or a device under the final name
    // is one that cannot be opened for writing, as it always was.
    if (is_special_file(final_name)) {
        temporary_name_.clear();
        return false;
    }
    if (!file_.open(temporary_name_, FileMode::write, kind)) {
        temporary_name_.clear();
        return false;
    }
    return true;
}

bool AtomicFile::commit() {
    if (!file_.is_open()) return false;
    bool ok = file_.sync();
    ok = file_.close() && ok;
    ok = ok && replace_file(temporary_name_, final_name_);
    if (!ok) {
        discard();
        return false;
    }
    temporary_name_.clear();
    sync_directory_of(final_name_);
    return true;
}

void AtomicFile::discard() {
    file_.close();
    if (!temporary_name_.empty()) ::unlink(temporary_name_.c_str());
    temporary_name_.clear();
}

}  // namespace mirdan::files
