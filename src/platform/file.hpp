// Buffered files with the DOS text-mode rules; the only place file descriptors are used.
// Text reading turns CR LF into LF, delivers a lone CR as CR and stops for good at 0x1A;
// text writing turns LF into CR LF; binary passes every byte unchanged. Positions are byte
// offsets of the file as stored, so tell() and seek() agree in both kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mirdan {

enum class FileMode { read, write, append };   // must exist / create or empty / create or extend
enum class FileKind { text, binary };

class File {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens name, matched case-insensitively against the directory as the original system
    // did; a new file is created under the name as given. A directory never opens.
    bool open(std::string_view name, FileMode mode, FileKind kind);
    const std::string& name() const { return name_; }   // as given to open()
    bool is_open() const { return fd_ >= 0; }
    // Flushes and closes; false when any write of this file failed.
    bool close();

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
    // stored. The runs that need no text-mode rule are copied from the buffer whole.
    std::size_t get_until(char* dst, std::size_t max, unsigned char stop);
    // Reading in bulk: the bytes as stored, without the text-mode rules, in either kind (the
    // index writer applies those rules itself); returns the number of bytes read.
    std::size_t read(unsigned char* dst, std::size_t n);
    // Reading in place, binary files only: the bytes buffered from the read position on, at
    // least want of them (want at most kBufferSize) unless the file ends first. They stay
    // valid until the next read, seek or close; consume(n) moves the read position past n.
    std::basic_string_view<unsigned char> buffered(std::size_t want);
    void consume(std::size_t n) { pos_ += n; }
    // Offset on disk of the next byte to be read, or of the next byte to be written.
    std::int64_t tell() const;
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
    // Pushes buffered bytes to the file; false when a write has failed.
    bool flush();
    // True once a write to this file has failed (a full disk, say).
    bool failed() const { return failed_; }

private:
    friend class FileImage;   // maps the open file whole
    friend bool same_file(const File& a, const File& b);

    bool writing() const { return fd_ >= 0 && mode_ != FileMode::read; }
    void put_raw(unsigned char c) {
        if (len_ == kBufferSize) flush();
        buf_[len_++] = c;
    }
    int get_slow();
    bool refill();
    void reset();

    int fd_ = -1;
    FileMode mode_ = FileMode::read;
    FileKind kind_ = FileKind::binary;
    std::unique_ptr<unsigned char[]> buf_;
    std::int64_t buf_start_ = 0;   // file offset of buf_[0]
    std::size_t pos_ = 0;          // reading: next byte in buf_
    std::size_t len_ = 0;          // reading: bytes in buf_; writing: bytes waiting
    bool at_eof_ = false;
    bool failed_ = false;
    std::string name_;             // as opened, for injected faults
};

// The directory's own name for name when one matches it case-insensitively, else empty.
std::string find_file(std::string_view name);
bool file_exists(std::string_view name);
// Deletes the file that matches name case-insensitively; false when there is none.
bool remove_file(std::string_view name);
// Renames; fails (false) when from is missing or a file named to exists already, so a
// rename never destroys a file.
bool rename_file(std::string_view from, std::string_view to);

namespace fault {
// Test hook: writes to files whose name contains fragment fail once `bytes` more bytes of
// them have been written. Nothing in the program's own path sets it.
void fail_writes_after(std::string_view fragment, long bytes);
void clear();
}  // namespace fault

}  // namespace mirdan
