// What the process secures before anything else runs: its three standard descriptors, and
// the folder it works in, which one copy of the program works in at a time.
#pragma once

#include <functional>

namespace mirdan::system {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes the place of standard input, output or error.
void open_missing_standard_descriptors();

// Blocks of 256 KiB and more are mapped on their own and given back to the system when freed.
// The C library would otherwise raise that bound each time such a block is freed, take the
// next ones from its heap and keep them there, so that memory grew with every text searched.
void keep_large_blocks_apart();

// The lock file of a folder that cannot be opened for its own lock (one that cannot be read):
// made in the folder when needed and removed when the lock ends.
inline constexpr const char* kFolderLockFileName = ".mirdan.lock";

// An advisory lock (flock) on the current directory, taken at construction without waiting
// and held for the object's life; its descriptor is closed on exec, so child programs do not
// hold it. The lock is on the folder itself, and no file is made for it; only where the folder
// cannot be opened (it cannot be read) is the lock on the lock file instead.
class FolderLock {
public:
    enum class State {
        held,            // this copy holds the folder's lock
        held_elsewhere,  // another process holds it: another copy works in this folder
        unlockable,      // the folder cannot be read and its lock file cannot be made or opened
        unsupported,     // the folder's file system has no locks: nothing stops another copy
    };

    FolderLock();
    // The lock file alone, as a folder that cannot be read gets it. `between`, for the tests,
    // runs after every open of the lock file and before its lock is taken.
    struct ByLockFile {};
    FolderLock(ByLockFile, const std::function<void()>& between = {});
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // True when this copy holds the lock.
    bool taken() const { return state_ == State::held; }

private:
    void lock_by_file(const std::function<void()>& between);

    int fd_ = -1;
    bool owns_lock_file_ = false;   // the lock file is removed, under the lock, at the end
    State state_ = State::held;
};

}  // namespace mirdan::system
