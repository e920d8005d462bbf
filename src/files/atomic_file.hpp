// A file that appears under its name complete or not at all: it is written under a temporary
// name of its own beside the final one and renamed over it only when whole and on the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/directory.hpp"
#include "files/file.hpp"

namespace mirdan::files {

// True when entry (a name in a folder) is a temporary of the final name final_base (its last
// part, matched in any case): final_base.PID-N.partial, PID and N decimal digits, or for a
// long final_base the 255 bytes of it cut as temporary_name cuts it. No other name is ever
// taken for a temporary, nor removed as one.
bool is_temporary_of(std::string_view entry, std::string_view final_base);
// True when entry has the form of any writer's temporary: NAME.PID-N.partial.
bool is_temporary_name(std::string_view entry);

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();   // a temporary that was not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Removes what ended writers of final_name left (the temporaries whose lock can be taken:
    // each writer holds one on its own for as long as it writes) and creates a temporary of
    // this writer's own for writing, locked; false when it cannot be created, or when what lies under final_name is
    // not a regular file (which is never replaced). Writers in other processes, in this folder
    // or reaching it from another, each have their own temporary and never touch each other's.
    bool open(std::string_view final_name, FileKind kind);
    // The same with the folder of final_name as the caller read it for the job the file is
    // written for: the folder is not read again here.
    bool open(std::string_view final_name, FileKind kind, const FolderListing& folder);
    // A file of the same use that lives in memory only, for a folder where none can be kept
    // (read-only, full): the commit reopens it for reading and names nothing.
    bool open_in_memory(std::string_view final_name, FileKind kind);
    bool in_memory() const { return in_memory_; }
    File& file() { return file_; }
    // Why the last commit failed (an errno value: a write, the sync or the rename), else 0.
    int error() const { return error_; }
    // A commit puts the rename on the disk too (syncs the folder after it), so that after a
    // power cut the name holds the new file; a file whose rename may be lost, because its loss
    // costs no more than building it again, is committed without.
    void rename_may_be_lost() { sync_folder_ = false; }
    // The modification time the file is given when committed (an index gets its text's, so
    // that a text changed after it was read is seen to be newer than its index).
    void stamp_at_commit(FileTime time) { stamp_ = time; }
    // Stamps and syncs the temporary now, on the thread that wrote it, so that the commit has
    // only to rename it; what fails here fails the commit. Nothing is written to it after.
    void sync_before_commit();
    // Flushes, syncs and closes the temporary and renames it over final_name (over the file
    // that matches it case-insensitively, if one does). False, with the temporary removed and
    // final_name as it was, when any write, the sync or the rename failed.
    bool commit();
    // The same, and reopened open for reading (kind) on the file just written before it takes
    // the name: what the writer reads back is what it wrote, whatever another writer puts
    // under the name afterwards.
    bool commit(File& reopened, FileKind kind);

    // The temporary of final_name for the process pid, attempt n: final_name.PID-N.partial,
    // with the last part of final_name cut so that the name fits in 255 bytes. It never ends
    // in the suffix of any name a writer gives its files, so it is never read as one of them.
    static std::string temporary_name(std::string_view final_name, long pid, int n);

private:
    bool commit(File& reopened, FileKind kind, bool reopen);
    bool stamp_and_sync();
    void discard();

    File file_;
    std::string final_name_;
    std::string temporary_name_;
    std::optional<FileTime> stamp_;
    bool sync_folder_ = true;
    bool in_memory_ = false;
    int error_ = 0;
    bool synced_ = false;      // by sync_before_commit()
    bool synced_ok_ = false;
};

}  // namespace mirdan::files
