// The temporaries beside the final name, their removal when not committed or left by a killed
// writer, and the commit.
#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/file_names.hpp"

namespace mirdan::files {

namespace {

constexpr std::string_view kSuffix = ".partial";
// The longest name a folder entry may have (NAME_MAX on the systems the program runs on).
constexpr std::size_t kLongestName = 255;
// A temporary's bytes are put on their way to the disk as they are written, a step at a time,
// so that the sync of the commit waits for the last step only.
constexpr std::size_t kWriteBackStep = 1024 * 1024;

// Puts a rename in the directory on the disk too, so that after a power cut the name holds
// the new file or the old one. A directory that cannot be synced is no failure of the file.
void sync_directory_of(std::string_view name) {
    int fd = ::open(folder_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The pid and attempt of a temporary's name: "PID-N", each a run of decimal digits.
bool is_pid_and_attempt(std::string_view middle) {
    std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
    }
    return true;
}

// Removes path, a name of the temporaries' pattern, when no writer holds it: a writer keeps a
// lock on its temporary for as long as it writes, wherever it runs (another pid namespace,
// another host that shares the locks), so a lock that can be taken marks a writer that has
// ended. Only the file locked is removed: the name must still lead to it, and a link is never
// followed.
void remove_if_abandoned(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held;
    struct stat named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

void remove_leftovers(std::string_view final_name, const FolderListing& folder) {
    const base::PathParts parts = base::split_path(final_name);
    for (const std::string& entry : folder.names()) {
        if (is_temporary_of(entry, parts.last)) remove_if_abandoned(std::string(parts.directory) + entry);
    }
}

// True when what the folder holds under name is no regular file.
bool is_special(std::string_view name, const FolderListing& folder) {
    std::string found = folder.find(name);
    struct stat st;
    return !found.empty() && ::stat(found.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

bool is_temporary_of(std::string_view entry, std::string_view final_base) {
    if (final_base.empty() || !entry.ends_with(kSuffix)) return false;
    std::string_view head = entry.substr(0, entry.size() - kSuffix.size());
    std::size_t dot = head.rfind('.');
    if (dot == std::string_view::npos || !is_pid_and_attempt(head.substr(dot + 1))) return false;
    std::string_view base = head.substr(0, dot);
    if (base::same_in_any_case(base, final_base)) return true;
    // The temporary of a name too long to take its tail whole starts with as much of it as fits.
    return entry.size() == kLongestName && base.size() < final_base.size() &&
           base::same_in_any_case(base, final_base.substr(0, base.size()));
}

bool is_temporary_name(std::string_view entry) {
    if (!entry.ends_with(kSuffix)) return false;
    std::string_view rest = entry.substr(0, entry.size() - kSuffix.size());
    std::size_t dot = rest.rfind('.');
    return dot != std::string_view::npos && dot > 0 && is_pid_and_attempt(rest.substr(dot + 1));
}

std::string AtomicFile::temporary_name(std::string_view final_name, long pid, int n) {
    std::string tail(1, '.');
    tail += std::to_string(pid);
    tail += '-';
    tail += std::to_string(n);
    tail += kSuffix;
    const base::PathParts parts = base::split_path(final_name);
    std::string_view last = parts.last;
    if (last.size() + tail.size() > kLongestName) last = last.substr(0, kLongestName - tail.size());
    return std::string(parts.directory) + std::string(last) + tail;
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(std::string_view final_name, FileKind kind) {
    return open(final_name, kind, FolderListing(folder_of(final_name)));
}

bool AtomicFile::open_in_memory(std::string_view final_name, FileKind kind) {
    discard();
    final_name_ = std::string(final_name);
    stamp_.reset();
    error_ = 0;
    synced_ = false;
    in_memory_ = file_.create_in_memory(kind);
    return in_memory_;
}

bool AtomicFile::open(std::string_view final_name, FileKind kind, const FolderListing& folder) {
    discard();
    final_name_ = std::string(final_name);
    stamp_.reset();
    error_ = 0;
    synced_ = false;
    sync_folder_ = true;
    remove_leftovers(final_name, folder);
    // Only a regular file is replaced: a directory, a FIFO or a device under the final name
    // is one that cannot be opened for writing, as it always was.
    if (is_special(final_name, folder)) {
        errno = EISDIR;
        return false;
    }
    // The first attempt number no file holds yet, in any case: two writers of one name in
    // this process (the tests have them) get two temporaries too.
    const long pid = static_cast<long>(::getpid());
    for (int n = 0; n < 1000; ++n) {
        std::string name = temporary_name(final_name, pid, n);
        if (!folder.find(name).empty()) continue;
        if (!file_.create_new(name, kind)) {
            if (errno == EEXIST) continue;
            return false;
        }
        // Held until the temporary is committed or removed, so that no clean-up elsewhere takes
        // it for a leftover. A clean-up that opened the new file before the lock was taken holds
        // it now and removes it: the next name is tried. Where the file system keeps no locks,
        // no clean-up can take one either, and the temporary is written unlocked.
        if (!file_.lock_for_writing() || !file_.is_under(name)) {
            file_.close();
            continue;
        }
        file_.write_back_every(kWriteBackStep);
        temporary_name_ = std::move(name);
        return true;
    }
    return false;
}

bool AtomicFile::commit() {
    File unused;
    return commit(unused, FileKind::binary, false);
}

bool AtomicFile::commit(File& reopened, FileKind kind) { return commit(reopened, kind, true); }

bool AtomicFile::stamp_and_sync() {
    bool ok = !stamp_ || file_.stamp(*stamp_);
    ok = file_.sync() && ok;
    if (!ok) error_ = file_.error() != 0 ? file_.error() : errno;
    return ok;
}

void AtomicFile::sync_before_commit() {
    if (!file_.is_open() || in_memory_ || synced_) return;
    synced_ok_ = stamp_and_sync();
    synced_ = true;
}

bool AtomicFile::commit(File& reopened, FileKind kind, bool reopen) {
    if (!file_.is_open()) return false;
    if (in_memory_) {
        bool ok = !stamp_ || file_.stamp(*stamp_);
        // Nothing to put on the disk and no name to take: the file is read again while open.
        in_memory_ = false;
        ok = file_.flush() && ok;
        if (ok && reopen) ok = reopened.open(file_.name(), FileMode::read, kind);
        ok = file_.close() && ok;
        if (!ok) reopened.close();
        return ok;
    }
    bool ok = synced_ ? synced_ok_ : stamp_and_sync();
    synced_ = false;
    ok = file_.close() && ok;
    if (ok && reopen) ok = reopened.open(temporary_name_, FileMode::read, kind);
    ok = ok && replace_file(temporary_name_, final_name_);
    if (!ok && error_ == 0) error_ = errno;
    if (!ok) {
        reopened.close();
        discard();
        return false;
    }
    temporary_name_.clear();
    if (sync_folder_) sync_directory_of(final_name_);
    return true;
}

void AtomicFile::discard() {
    in_memory_ = false;
    file_.close();
    if (!temporary_name_.empty()) ::unlink(temporary_name_.c_str());
    temporary_name_.clear();
}

}  // namespace mirdan::files
