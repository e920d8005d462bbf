// File descriptors, directory lookups and the text-mode translation.
#include "platform/file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/program_exit.hpp"

namespace mirdan {

namespace {

#if defined(MIRDAN_WRITE_FAULTS)
struct WriteFault {
    std::string fragment;
    long budget = -1;   // bytes still allowed; -1 when no fault is armed
    int signal = 0;     // when set, the program ends at the write instead of failing it
};
WriteFault& write_fault() {
    static WriteFault fault;
    return fault;
}
struct OtherFaults {
    bool rename_by_linking = false;
    std::string rename_fragment;   // a rename by linking to such a name ends the program
    int rename_signal = 0;
    std::string sync_fragment;     // syncs of such names fail
};
OtherFaults& other_faults() {
    static OtherFaults faults;
    return faults;
}
#endif

// Writes all of data, or fails.
bool write_all(int fd, const unsigned char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// As write_all; in the tests' build a fault armed for this name cuts the write short.
bool write_to(int fd, [[maybe_unused]] const std::string& name, const unsigned char* data,
              std::size_t n) {
#if defined(MIRDAN_WRITE_FAULTS)
    WriteFault& fault = write_fault();
    if (fault.budget >= 0 && name.find(fault.fragment) != std::string::npos) {
        std::size_t allowed = static_cast<std::size_t>(fault.budget);
        if (n > allowed) {
            if (allowed > 0 && !write_all(fd, data, allowed)) return false;
            if (fault.signal != 0) {
                int signal = fault.signal;
                fault = WriteFault();
                throw ProgramExit::from_signal(signal);
            }
            fault.budget = 0;
            errno = ENOSPC;
            return false;
        }
        fault.budget -= static_cast<long>(n);
    }
#endif
    return write_all(fd, data, n);
}

std::pair<std::string, std::string> split_path(std::string_view name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return {".", std::string(name)};
    std::string_view dir = slash == 0 ? std::string_view("/") : name.substr(0, slash);
    return {std::string(dir), std::string(name.substr(slash + 1))};
}

int open_matching(std::string_view name, int flags, mode_t perm) {
    std::string target(name);
    if (flags & O_CREAT) {
        // Emptying or extending goes to the file that matches; only a new name is created.
        std::string found = find_file(name);
        if (!found.empty()) target = found;
        return ::open(target.c_str(), flags | O_CLOEXEC, perm);
    }
    int fd = ::open(target.c_str(), flags | O_CLOEXEC, perm);
    if (fd < 0 && errno == ENOENT) {
        std::string found = find_file(name);
        if (!found.empty()) fd = ::open(found.c_str(), flags | O_CLOEXEC, perm);
    }
    return fd;
}

}  // namespace

std::string find_file(std::string_view name) {
    if (name.empty()) return {};
    std::string exact(name);
    struct stat st;
    if (::lstat(exact.c_str(), &st) == 0) return exact;
    auto [dir, base] = split_path(name);
    if (base.empty()) return {};
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, base.c_str()) == 0) {
            found = (dir == "." && name.find('/') == std::string_view::npos)
                        ? std::string(e->d_name)
                        : std::string(name.substr(0, name.size() - base.size())) + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool is_special_file(std::string_view name) {
    std::string found = find_file(name);
    struct stat st;
    return !found.empty() && ::stat(found.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool remove_file(std::string_view name) {
    std::string found = find_file(name);
    return !found.empty() && ::unlink(found.c_str()) == 0;
}

namespace {

// A rename that refuses an existing target in one step: true, false, or -1 where the file
// system (or the kernel) cannot refuse one.
int rename_without_replacing(const std::string& source, const std::string& target) {
#if defined(MIRDAN_WRITE_FAULTS)
    if (other_faults().rename_by_linking) return -1;
#endif
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 1;
    }
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? -1 : 0;
#else
    return -1;
#endif
}

}  // namespace

bool rename_file(std::string_view from, std::string_view to) {
    std::string source = find_file(from);
    if (source.empty()) return false;
    std::string existing = find_file(to);
    if (!existing.empty() && existing != source) return false;
    std::string target(to);
    // The file is under one of the two names at every moment; only the fallbacks below have
    // a moment with both.
    if (int renamed = rename_without_replacing(source, target); renamed >= 0) return renamed == 1;
    // link() refuses an existing target atomically; where links are not supported, fall back
    // to rename after the check above.
    if (::link(source.c_str(), target.c_str()) == 0) {
#if defined(MIRDAN_WRITE_FAULTS)
        OtherFaults& fault = other_faults();
        if (fault.rename_signal != 0 && target.find(fault.rename_fragment) != std::string::npos) {
            int signal = std::exchange(fault.rename_signal, 0);
            throw ProgramExit::from_signal(signal);
        }
#endif
        return ::unlink(source.c_str()) == 0;
    }
    if (errno == EEXIST) return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool names_one_file(std::string_view a, std::string_view b) {
    struct stat sa;
    struct stat sb;
    std::string found_a = find_file(a);
    std::string found_b = find_file(b);
    if (!found_a.empty() && !found_b.empty() && ::stat(found_a.c_str(), &sa) == 0 &&
        ::stat(found_b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    auto [dir_a, base_a] = split_path(a);
    auto [dir_b, base_b] = split_path(b);
    if (base_a.empty() || ::strcasecmp(base_a.c_str(), base_b.c_str()) != 0) return false;
    return ::stat(dir_a.c_str(), &sa) == 0 && ::stat(dir_b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string file_behind(std::string_view name) {
    std::string found = find_file(name);
    if (found.empty()) return std::string(name);
    struct stat st;
    if (::lstat(found.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return found;
    char* resolved = ::realpath(found.c_str(), nullptr);
    if (!resolved) return found;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

bool replace_file(std::string_view from, std::string_view to) {
    std::string source = find_file(from);
    if (source.empty()) return false;
    std::string target = find_file(to);
    if (target.empty()) target = std::string(to);
    return ::rename(source.c_str(), target.c_str()) == 0;
}

namespace {

// The regular file that matches name, opened with flags; -1 when there is none.
int open_regular(std::string_view name, int flags, struct stat& st) {
    int fd = open_matching(name, flags | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool ends_in_line_end(std::string_view name) {
    struct stat st;
    int fd = open_regular(name, O_RDONLY, st);
    if (fd < 0) return true;
    unsigned char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    ::close(fd);
    return last == '\n';
}

LastLine mend_last_line(std::string_view name, std::size_t longest_record,
                        bool (*is_torn_record)(std::string_view tail)) {
    struct stat st;
    int fd = open_regular(name, O_RDWR, st);
    if (fd < 0) return LastLine::ended;   // nothing to mend, or nothing that may be mended
    // Only the last longest_record bytes and the one before them are read: a longer tail is
    // no record of the writer's, whatever it holds.
    char tail[256];
    off_t want = static_cast<off_t>(std::min(longest_record + 1, sizeof tail));
    off_t start = st.st_size > want ? st.st_size - want : 0;
    ssize_t n = 0;
    if (st.st_size > 0) n = ::pread(fd, tail, static_cast<std::size_t>(st.st_size - start), start);
    LastLine last = LastLine::ended;
    if (n > 0 && tail[n - 1] != '\n') {
        last = LastLine::unended;
        const std::size_t size = static_cast<std::size_t>(n);
        const auto* lf = static_cast<const char*>(::memrchr(tail, '\n', size));
        std::size_t from = lf ? static_cast<std::size_t>(lf - tail) + 1 : 0;
        bool whole_tail = lf || start == 0;
        std::string_view torn(tail + from, size - from);
        if (whole_tail && torn.size() <= longest_record && is_torn_record(torn) &&
            ::ftruncate(fd, st.st_size - static_cast<off_t>(torn.size())) == 0) {
            last = LastLine::cut;
        }
    }
    ::close(fd);
    return last;
}

#if defined(MIRDAN_WRITE_FAULTS)
namespace fault {
void fail_writes_after(std::string_view fragment, long bytes) {
    write_fault().fragment = std::string(fragment);
    write_fault().budget = bytes;
}
void end_program_after(std::string_view fragment, long bytes, int signal) {
    fail_writes_after(fragment, bytes);
    write_fault().signal = signal;
}
void rename_by_linking() { other_faults().rename_by_linking = true; }
void end_program_in_rename(std::string_view fragment, int signal) {
    other_faults().rename_fragment = std::string(fragment);
    other_faults().rename_signal = signal;
}
void fail_syncs_of(std::string_view fragment) {
    other_faults().sync_fragment = std::string(fragment);
}
void clear() {
    write_fault() = WriteFault();
    other_faults() = OtherFaults();
}
}  // namespace fault
#endif

File::~File() { close(); }

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
        kind_ = other.kind_;
        buf_ = std::move(other.buf_);
        buf_start_ = other.buf_start_;
        pos_ = other.pos_;
        len_ = other.len_;
        at_eof_ = other.at_eof_;
        failed_ = other.failed_;
        name_ = std::move(other.name_);
        size_at_open_ = other.size_at_open_;
        modified_at_open_ = other.modified_at_open_;
        device_ = other.device_;
        inode_ = other.inode_;
        other.reset();
    }
    return *this;
}

void File::reset() {
    buf_start_ = 0;
    pos_ = 0;
    len_ = 0;
    at_eof_ = false;
    failed_ = false;
}

bool File::open(std::string_view name, FileMode mode, FileKind kind) {
    close();
    if (name.empty()) return false;
    // O_NONBLOCK only for the open itself: a FIFO without a writer (or a reader) must not
    // hold the program in open(). Appends go to the end of the file at every write, so two
    // writers never overwrite each other's records.
    int flags = mode == FileMode::read ? O_RDONLY
              : mode == FileMode::write ? (O_WRONLY | O_CREAT | O_TRUNC)
                                        : (O_WRONLY | O_CREAT | O_APPEND);
    int fd = open_matching(name, flags | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    struct stat st;
    // What is read is a regular file: a FIFO, a device, a socket or a directory is refused
    // as a file that cannot be opened is, since reading it could block or never end.
    bool refused = ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
                   (mode == FileMode::read && !S_ISREG(st.st_mode));
    int fd_flags = refused ? -1 : ::fcntl(fd, F_GETFL);
    if (refused || fd_flags < 0 || ::fcntl(fd, F_SETFL, fd_flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    mode_ = mode;
    kind_ = kind;
    reset();
    name_ = std::string(name);
    size_at_open_ = static_cast<std::int64_t>(st.st_size);
    modified_at_open_ = FileTime{static_cast<std::int64_t>(st.st_mtim.tv_sec),
                                 static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
    device_ = static_cast<std::uint64_t>(st.st_dev);
    inode_ = static_cast<std::uint64_t>(st.st_ino);
    // Never zero-filled: only the bytes read or written into it are ever looked at.
    if (!buf_) buf_ = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
    if (mode == FileMode::append) {
        off_t end = ::lseek(fd_, 0, SEEK_END);
        buf_start_ = end < 0 ? 0 : end;
    }
    return true;
}

bool File::sync() {
    bool ok = flush();
#if defined(MIRDAN_WRITE_FAULTS)
    const std::string& fragment = other_faults().sync_fragment;
    if (!fragment.empty() && name_.find(fragment) != std::string::npos) return false;
#endif
    return fd_ >= 0 && ok && ::fsync(fd_) == 0;
}

bool File::stamp(FileTime time) {
    bool ok = flush();
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)}};
    return fd_ >= 0 && ok && ::futimens(fd_, times) == 0;
}

bool File::copy_permissions_of(const File& other) {
    struct stat st;
    return fd_ >= 0 && other.fd_ >= 0 && ::fstat(other.fd_, &st) == 0 &&
           ::fchmod(fd_, st.st_mode & 07777) == 0;
}

bool File::same_file(const File& other) const {
    return is_open() && other.is_open() && device_ == other.device_ && inode_ == other.inode_;
}

bool File::close() {
    if (fd_ < 0) return true;
    bool ok = flush();
    if (::close(fd_) != 0 && mode_ != FileMode::read) ok = false;
    fd_ = -1;
    ok = ok && !failed_;
    reset();
    return ok;
}

bool File::flush() {
    if (!writing()) return !failed_;
    if (len_ > 0) {
        if (!failed_ && !write_to(fd_, name_, buf_.get(), len_)) failed_ = true;
        buf_start_ += static_cast<std::int64_t>(len_);
        len_ = 0;
    }
    return !failed_;
}

void File::write(std::string_view bytes) {
    // Runs up to each line feed go into the buffer whole; only the line feed itself goes
    // through put() for its CR in text files.
    if (!writing()) {
        failed_ = true;
        return;
    }
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* stop = end;
        if (kind_ == FileKind::text) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (lf) stop = static_cast<const char*>(lf);
        }
        while (p < stop) {
            if (len_ == kBufferSize) flush();
            std::size_t chunk = std::min(static_cast<std::size_t>(stop - p), kBufferSize - len_);
            std::memcpy(buf_.get() + len_, p, chunk);
            len_ += chunk;
            p += chunk;
        }
        if (p < end) put(static_cast<unsigned char>(*p++));
    }
}

void File::write_stored(std::string_view bytes) {
    if (!writing()) {
        failed_ = true;
        return;
    }
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    if (n == 0) return;
    if (n <= kBufferSize - len_) {   // the common case: a record that fits in the buffer
        std::memcpy(buf_.get() + len_, p, n);
        len_ += n;
        return;
    }
    while (n > 0) {
        if (len_ == kBufferSize) flush();
        std::size_t chunk = std::min(n, kBufferSize - len_);
        std::memcpy(buf_.get() + len_, p, chunk);
        len_ += chunk;
        p += chunk;
        n -= chunk;
    }
}

std::basic_string_view<unsigned char> File::buffered(std::size_t want) {
    while (len_ - pos_ < want && refill()) {
    }
    return {buf_.get() + pos_, len_ - pos_};
}

bool File::refill() {
    // Keeps the unread bytes (a CR waiting for its LF) at the front of the buffer.
    std::size_t keep = len_ - pos_;
    if (keep > 0 && pos_ > 0) std::memmove(buf_.get(), buf_.get() + pos_, keep);
    buf_start_ += static_cast<std::int64_t>(pos_);
    pos_ = 0;
    len_ = keep;
    if (at_eof_ || fd_ < 0 || mode_ != FileMode::read) return false;
    for (;;) {
        ssize_t r = ::read(fd_, buf_.get() + len_, kBufferSize - len_);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            at_eof_ = true;
            return false;
        }
        len_ += static_cast<std::size_t>(r);
        return true;
    }
}

int File::get_slow() {
    if (pos_ == len_ && !refill()) return -1;
    unsigned char c = buf_[pos_];
    if (kind_ == FileKind::binary || (c != '\r' && c != 0x1A)) {
        ++pos_;
        return c;
    }
    if (c == 0x1A) return -1;   // the byte stays unread: the file ends here for good
    // c is a CR: it pairs with a following LF, even one at the start of the next block.
    if (pos_ + 1 == len_) refill();
    if (pos_ + 1 < len_ && buf_[pos_ + 1] == '\n') {
        pos_ += 2;
        return '\n';
    }
    ++pos_;
    return '\r';
}

std::size_t File::get_until(char* dst, std::size_t max, unsigned char stop, bool* stopped) {
    const bool text = kind_ == FileKind::text;
    std::size_t n = 0;
    if (stopped) *stopped = false;
    while (n < max) {
        // The bytes that get() would deliver as they are: up to stop, a CR or 0x1A.
        const unsigned char* run = buf_.get() + pos_;
        std::size_t k = std::min(len_ - pos_, max - n);
        auto cut_at = [&](unsigned char c) {
            if (const void* at = k > 0 ? std::memchr(run, c, k) : nullptr) {
                k = static_cast<std::size_t>(static_cast<const unsigned char*>(at) - run);
            }
        };
        cut_at(stop);
        if (text) {
            cut_at('\r');
            cut_at(0x1A);
        }
        if (k > 0) std::memcpy(dst + n, run, k);
        n += k;
        pos_ += k;
        if (n == max) break;
        // stop, a CR, 0x1A or the end of the buffer: get() applies the rules and refills.
        int c = get();
        if (c == stop && stopped) *stopped = true;
        if (c < 0 || c == stop) break;
        dst[n++] = static_cast<char>(c);
    }
    return n;
}

std::size_t File::read(unsigned char* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (pos_ == len_ && !refill()) break;
        std::size_t chunk = std::min(n - done, len_ - pos_);
        std::memcpy(dst + done, buf_.get() + pos_, chunk);
        pos_ += chunk;
        done += chunk;
    }
    return done;
}

std::int64_t File::tell() const {
    if (mode_ == FileMode::read) return buf_start_ + static_cast<std::int64_t>(pos_);
    return buf_start_ + static_cast<std::int64_t>(len_);
}

bool File::seek(std::int64_t offset) {
    if (fd_ < 0 || offset < 0 || mode_ != FileMode::read) return false;
    if (offset >= buf_start_ && offset <= buf_start_ + static_cast<std::int64_t>(len_)) {
        pos_ = static_cast<std::size_t>(offset - buf_start_);
        return true;
    }
    if (::lseek(fd_, offset, SEEK_SET) < 0) return false;
    buf_start_ = offset;
    pos_ = 0;
    len_ = 0;
    at_eof_ = false;
    return true;
}

}  // namespace mirdan
