// Buffered files with the DOS text-mode rules; the only place file descriptors are used.
// Text reading turns CR LF into LF, delivers a lone CR as CR and stops for good at 0x1A;
// text writing turns LF into CR LF; binary passes every byte unchanged. Positions are byte
// offsets of the file as stored, so tell() and seek() agree in both kinds.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirdan::files {

class WriteBehind;

enum class FileMode { read, write, append };   // must exist / create or empty / create or extend
enum class FileKind { text, binary };
// Whether a symbolic link under the name is followed. The files the user names (texts, the
// save file, the note file) may be links; the program's own names (the result files, the
// indexes and their temporaries) are never followed, so that a link planted under one in a
// folder others can write never has the program write through it.
enum class Links { followed, refused };

// A modification time to the nanosecond, as the file system keeps it.
struct FileTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    auto operator<=>(const FileTime&) const = default;
};

class File {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    File();
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens name, matched case-insensitively against the directory as the original system
    // did; a new file is created under the name as given. A directory never opens, and for
    // reading only a regular file does (never blocking in the attempt); appends go to the
    // end of the file at every write. With Links::refused a link under the name is not
    // followed: the open fails with errno ELOOP, and a new file is created only where no file
    // is (O_EXCL), never through a link left dangling.
    bool open(std::string_view name, FileMode mode, FileKind kind, Links links = Links::followed);
    // Creates a new file for writing under name exactly as given, looking no other name up:
    // false when it cannot be created, with errno EEXIST when a file has that name already.
    bool create_new(std::string_view name, FileKind kind);
    const std::string& name() const { return name_; }   // as given to open()
    bool is_open() const { return fd_ >= 0; }
    // Flushes and closes; false when any write of this file failed.
    bool close();
    // The size and the modification time the file had when it was opened.
    std::int64_t size_at_open() const { return size_at_open_; }
    FileTime modified_at_open() const { return modified_at_open_; }
    // Takes an exclusive lock (flock) on the open file, held until it is closed, without
    // waiting; false when another open file holds one. A file system that keeps no locks
    // gives true: there no one can hold one.
    bool lock_for_writing();
    // True when name, not followed if it is a link, is this open file.
    bool is_under(std::string_view name) const;
    // True when both are open on one file (the same device and inode), whatever their names.
    bool same_file(const File& other) const;

    // Reading: the next character (text) or byte (binary), or -1 at the end.
    int get() {
        if (pos_ < len_) {
            unsigned char c = buf_[pos_];
            if (kind_ == FileKind::binary || (c != '\r' && c != 0x1A)) {
                ++pos_;
                return c;
            }
        }
        return get_slow();
    }
    // Reading characters as get() gives them, into dst, until stop has been read (it is
    // consumed but not stored), max characters are stored or the file ends; returns the number
    // stored, and in *stopped whether stop was read. The runs that need no text-mode rule are
    // copied from the buffer whole.
    std::size_t get_until(char* dst, std::size_t max, unsigned char stop, bool* stopped = nullptr);
    // Reading in bulk: the bytes as stored, without the text-mode rules, in either kind (the
    // index writer applies those rules itself); returns the number of bytes read.
    std::size_t read(unsigned char* dst, std::size_t n);
    // Reading in place, binary files only: the bytes buffered from the read position on, at
    // least want of them (want at most kBufferSize) unless the file ends first. They stay
    // valid until the next read, seek or close; consume(n) moves the read position past n.
    std::basic_string_view<unsigned char> buffered(std::size_t want);
    void consume(std::size_t n) { pos_ += n; }
    // Up to n bytes as stored from offset, past anything buffered and leaving the read
    // position alone, so that several threads may read the one file at once; returns the
    // number read, fewer where the file ends (0 after a failed read).
    std::size_t read_at(std::int64_t offset, unsigned char* dst, std::size_t n) const;
    // Offset on disk of the next byte to be read, or of the next byte to be written.
    std::int64_t tell() const;
    // Reading only: moves the read position to offset (false for a file open for writing).
    bool seek(std::int64_t offset);

    // Writing: text files turn each line feed into CR LF.
    // A file not open for writing takes nothing and reports the write as failed.
    void put(unsigned char c) {
        if (!writing()) {
            failed_ = true;
            return;
        }
        if (kind_ == FileKind::text && c == '\n') {
            put_raw('\r');
        }
        put_raw(c);
    }
    void write(std::string_view bytes);
    // Writing bytes as the file is to store them, with no translation in either kind: the
    // caller has put a text file's line ends in their stored form, CR LF, already. For records
    // built whole, which would otherwise be searched again for their line feeds.
    void write_stored(std::string_view bytes);
    // For a file written in line records (the note file): each write(), write_stored() or
    // put() run of a record reaches the file in the same write as the rest of it, and a write
    // that fails part way has what it left after its last line feed cut off at once, so that
    // a full disk never leaves a torn record at the end. (Another program appending at that
    // very moment could lose the bytes it wrote then.) Records are at most kBufferSize / 2.
    void keep_records_whole() { whole_records_ = true; }
    // How many bytes the buffer takes before the next write_stored() of more goes to the file
    // first: records written together within it reach the file as they would one by one.
    std::size_t buffer_room() const { return kBufferSize - len_; }
    // From now on until it is closed, each buffer this file fills is written by writer, in
    // order, while the writes go on into another buffer (a few are kept). The file's bytes
    // and the writes that reach it are those it would have written itself; a write that fails
    // makes the writes after it write nothing, as ever, and what a write throws is thrown
    // again from the next write that fills a buffer, or from flush(), sync() or close().
    // writer outlives the file's writes: close() waits for them.
    void write_behind(WriteBehind& writer);
    // Pushes buffered bytes to the file, and waits for those being written behind; false when
    // a write has failed.
    bool flush();
    // True once a write to this file has failed (a full disk, say); for a file written
    // behind, as of its last flush().
    bool failed() const { return failed_; }
    // Why the first write or sync that failed failed (an errno value), 0 when none has.
    int error() const { return error_; }
    // Creates a file that lives in memory only, for writing (then reopened by its name() as
    // any file is): for what cannot be kept on the disk but is needed for this run.
    bool create_in_memory(FileKind kind);
    // Flushes and has the file system put the bytes on the disk; false when either failed.
    bool sync();
    // Has the system start putting the bytes written on the disk every `bytes` of them, without
    // waiting for it, so that a sync at the end finds little left to do (0: only at the sync).
    void write_back_every(std::size_t bytes) { write_back_every_ = bytes; }
    // Flushes, then sets the file's modification time to time (nothing written after it may
    // change it again); false when either failed.
    bool stamp(FileTime time);
    // Gives this file the owner and group of other, both open, as far as the system lets them
    // be given (the group alone where the owner cannot be); false when neither could be.
    bool copy_owner_of(const File& other);
    // Gives this file the permission bits of other, both open; false when that failed.
    bool copy_permissions_of(const File& other);

private:
    friend class FileImage;   // maps the open file whole

    bool writing() const { return fd_ >= 0 && mode_ != FileMode::read; }
    void put_raw(unsigned char c) {
        if (len_ == kBufferSize) spill();
        buf_[len_++] = c;
    }
    int get_slow();
    bool refill();
    void reset();
    bool take(int fd, std::string_view name, FileMode mode, FileKind kind);
    // The buffer is full, or must be emptied before more goes in: flushed, or handed over
    // to be written behind.
    void spill() {
        if (behind_) {
            hand_over();
        } else {
            flush();
        }
    }
    struct Behind;
    void hand_over();
    // Waits for the writes behind; false when one failed. Raises what one threw when raise,
    // unless the program is unwinding already.
    bool drain(bool raise = true);

    int fd_ = -1;
    FileMode mode_ = FileMode::read;
    FileKind kind_ = FileKind::binary;
    std::unique_ptr<unsigned char[]> buf_;
    std::int64_t buf_start_ = 0;   // file offset of buf_[0]
    std::size_t pos_ = 0;          // reading: next byte in buf_
    std::size_t len_ = 0;          // reading: bytes in buf_; writing: bytes waiting
    bool at_eof_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::string name_;             // as opened, for the disk calls (files/file_calls.hpp)
    std::int64_t size_at_open_ = 0;
    FileTime modified_at_open_;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::size_t write_back_every_ = 0;
    bool whole_records_ = false;
    std::int64_t written_back_ = 0;   // the bytes before this offset are being written back
    std::unique_ptr<Behind> behind_;   // while written behind
};

// The directory's own name for name when one matches it case-insensitively, else empty.
std::string find_file(std::string_view name);
// True when name (matched case-insensitively) is there but is no regular file: a FIFO, a
// device, a socket or a directory, which no text command may take for a text.
bool is_special_file(std::string_view name);
// Deletes the file that matches name case-insensitively; false when there is none (errno
// ENOENT) or it cannot be removed (errno says why).
bool remove_file(std::string_view name);
// Renames; fails (false) when from is missing (errno ENOENT) or a file named to exists already
// (EEXIST), so a rename never destroys a file; errno says why any other failure failed. Where the file system cannot refuse a target in the rename
// itself, the rename is a link and an unlink, and a kill between the two leaves the file under
// both names.
bool rename_file(std::string_view from, std::string_view to);
// Renames from over to, replacing the file that matches to case-insensitively (or creating
// to), in one step: a reader of to finds the old file or the new one, never neither.
bool replace_file(std::string_view from, std::string_view to);

// True when both names (matched case-insensitively) lead to one existing file, through links
// or other paths; or when, the file missing, they would name one: their last parts are equal
// but for case and their folders are one folder.
bool names_one_file(std::string_view a, std::string_view b);
// True when both names (matched case-insensitively, links not followed) are one entry of the
// file system: one name, or two hard links of one file.
bool same_entry(std::string_view a, std::string_view b);
// The bytes free for the user's files on the file system that holds the folder of name;
// nothing when it cannot be told.
std::optional<std::int64_t> free_bytes_beside(std::string_view name);
// The name of the file that name leads to: name as the folder spells it, or for a symbolic
// link the path of the file it leads to. Name itself when there is no such file.
std::string file_behind(std::string_view name);

}  // namespace mirdan::files
