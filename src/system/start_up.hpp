// What the process secures before anything else runs: its three standard descriptors, and
// the folder it works in, which one copy of the program works in at a time.
#pragma once

namespace mirdan::system {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes the place of standard input, output or error.
void open_missing_standard_descriptors();

// An advisory lock (flock) on the current directory itself, taken at construction without
// waiting and held for the object's life. No file is created; the descriptor is closed on exec,
// so child programs do not hold it. Where the folder cannot be locked at all (a file system
// without locks, a folder that cannot be opened), the program runs unlocked as it always did.
class FolderLock {
public:
    FolderLock();
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False when another process holds the lock: another copy works in this folder.
    bool taken() const { return taken_; }

private:
    int fd_ = -1;
    bool taken_ = true;
};

}  // namespace mirdan::system
