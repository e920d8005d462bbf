// The standard descriptors and the folder lock.
#include "system/start_up.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mirdan::system {

void keep_large_blocks_apart() {
#if defined(M_MMAP_THRESHOLD)
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void open_missing_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is fd itself, as every one below it is open.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

namespace {

// The lock without waiting: 0, or the error. EWOULDBLOCK means another holder; any other
// error (ENOLCK, EOPNOTSUPP, EINVAL, ...) that the file system keeps no locks.
int try_lock(int fd) {
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

FolderLock::State refusal(int error) {
    return error == EWOULDBLOCK ? FolderLock::State::held_elsewhere : FolderLock::State::unsupported;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the lock file's name leads to the file open on fd.
bool name_leads_to(int fd) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(kFolderLockFileName, &named) == 0 && same_file(opened, named);
}

}  // namespace

FolderLock::FolderLock() {
    fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        lock_by_file({});
        return;
    }
    if (int error = try_lock(fd_); error != 0) state_ = refusal(error);
}

FolderLock::FolderLock(ByLockFile, const std::function<void()>& between) { lock_by_file(between); }

// The lock file is opened, never replaced: every copy locks whatever file the name leads to.
// A copy that ends removes the name while it still holds the lock; one that opened the file
// just before finds, once it has the lock, that the name leads elsewhere or nowhere, and
// starts again, so two copies never hold locks on two files of the one name.
void FolderLock::lock_by_file(const std::function<void()>& between) {
    for (;;) {
        // Not a link to follow, not a FIFO to wait on: a regular file or nothing.
        int fd = ::open(kFolderLockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                        0644);
        struct stat opened;
        if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            if (fd >= 0) ::close(fd);
            state_ = State::unlockable;
            return;
        }
        if (between) between();
        if (int error = try_lock(fd); error != 0) {
            state_ = refusal(error);
            // Where no file can be locked, the lock file guards nothing and goes again.
            if (state_ == State::unsupported) ::unlink(kFolderLockFileName);
            ::close(fd);
            return;
        }
        if (name_leads_to(fd)) {
            fd_ = fd;
            owns_lock_file_ = true;
            state_ = State::held;
            return;
        }
        ::close(fd);
    }
}

FolderLock::~FolderLock() {
    if (fd_ < 0) return;
    // Removed under the lock, and only when the name still leads to the file locked.
    if (owns_lock_file_ && name_leads_to(fd_)) ::unlink(kFolderLockFileName);
    ::close(fd_);
}

}  // namespace mirdan::system
