// The temporaries beside the final name, their removal when not committed or left by a killed
// writer, and the commit.
#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace mirdan::files {

namespace {

constexpr std::string_view kSuffix = ".partial";
// A temporary's bytes are put on their way to the disk as they are written, a step at a time,
// so that the sync of the commit waits for the last step only.
constexpr std::size_t kWriteBackStep = 1024 * 1024;

std::string_view base_of(std::string_view name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Puts a rename in the directory on the disk too, so that after a power cut the name holds
// the new file or the old one. A directory that cannot be synced is no failure of the file.
void sync_directory_of(std::string_view name) {
    int fd = ::open(folder_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool process_is_gone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// True when entry is a temporary of final_base that no running writer owns: the one name
// that writers before per-process temporaries used (final_base.partial), or
// final_base.PID-N.partial of a process that has ended. The base is matched in any case, as
// the final name itself is.
bool is_leftover(std::string_view entry, std::string_view final_base) {
    if (entry.size() < final_base.size() + kSuffix.size() ||
        ::strncasecmp(entry.data(), final_base.data(), final_base.size()) != 0 ||
        ::strcasecmp(entry.data() + entry.size() - kSuffix.size(), kSuffix.data()) != 0) {
        return false;
    }
    std::string_view middle = entry.substr(final_base.size(), entry.size() - final_base.size() - kSuffix.size());
    if (middle.empty()) return true;
    if (middle.front() != '.') return false;
    middle.remove_prefix(1);
    std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return false;
    long pid = 0;
    auto [end, error] = std::from_chars(middle.data(), middle.data() + dash, pid);
    if (error != std::errc() || end != middle.data() + dash) return false;
    for (char c : middle.substr(dash + 1)) {
        if (c < '0' || c > '9') return false;
    }
    return pid != static_cast<long>(::getpid()) && process_is_gone(pid);
}

void remove_leftovers(std::string_view final_name, const FolderListing& folder) {
    std::string_view base = base_of(final_name);
    std::string prefix = std::string(final_name.substr(0, final_name.size() - base.size()));
    for (const std::string& entry : folder.names()) {
        if (is_leftover(entry, base)) ::unlink((prefix + entry).c_str());
    }
}

// True when what the folder holds under name is no regular file.
bool is_special(std::string_view name, const FolderListing& folder) {
    std::string found = folder.find(name);
    struct stat st;
    return !found.empty() && ::stat(found.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

std::string AtomicFile::temporary_name(std::string_view final_name, long pid, int n) {
    return std::string(final_name) + "." + std::to_string(pid) + "-" + std::to_string(n) +
           std::string(kSuffix);
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(std::string_view final_name, FileKind kind) {
    return open(final_name, kind, FolderListing(folder_of(final_name)));
}

bool AtomicFile::open(std::string_view final_name, FileKind kind, const FolderListing& folder) {
    discard();
    final_name_ = std::string(final_name);
    stamp_.reset();
    sync_folder_ = true;
    remove_leftovers(final_name, folder);
    // Only a regular file is replaced: a directory, a FIFO or a device under the final name
    // is one that cannot be opened for writing, as it always was.
    if (is_special(final_name, folder)) return false;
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

bool AtomicFile::commit(File& reopened, FileKind kind, bool reopen) {
    if (!file_.is_open()) return false;
    bool ok = !stamp_ || file_.stamp(*stamp_);
    ok = file_.sync() && ok;
    ok = file_.close() && ok;
    if (ok && reopen) ok = reopened.open(temporary_name_, FileMode::read, kind);
    ok = ok && replace_file(temporary_name_, final_name_);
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
    file_.close();
    if (!temporary_name_.empty()) ::unlink(temporary_name_.c_str());
    temporary_name_.clear();
}

}  // namespace mirdan::files
