// File descriptors, directory lookups and the text-mode translation.
#include "files/file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/file_names.hpp"
#include "files/file_calls.hpp"
#include "files/regular_file.hpp"
#include "files/write_behind.hpp"

namespace mirdan::files {

using base::PathParts;
using base::same_in_any_case;
using base::split_path;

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

namespace {

int open_matching(std::string_view name, int flags, mode_t perm, Links links = Links::followed) {
    if (links == Links::refused) flags |= O_NOFOLLOW;
    std::string target(name);
    if (flags & O_CREAT) {
        // Emptying or extending goes to the file that matches; only a new name is created.
        std::string found = find_file(name);
        if (!found.empty()) target = found;
        if (links == Links::followed) return ::open(target.c_str(), flags | O_CLOEXEC, perm);
        // An own name: the file there is opened as it is, or a new one made where none is. A
        // name that appears between the lookup and the creation is looked up again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            int fd = found.empty() ? ::open(target.c_str(), flags | O_EXCL | O_CLOEXEC, perm)
                                   : ::open(target.c_str(), (flags & ~O_CREAT) | O_CLOEXEC);
            if (fd >= 0 || (errno != EEXIST && errno != ENOENT)) return fd;
            found = find_file(name);
            target = found.empty() ? std::string(name) : found;
        }
        return -1;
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
    const PathParts parts = split_path(name);
    if (parts.last.empty()) return {};
    DIR* d = ::opendir(std::string(parts.folder).c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (same_in_any_case(e->d_name, parts.last)) {
            found = std::string(parts.directory) + e->d_name;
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
    if (found.empty()) {
        errno = ENOENT;
        return false;
    }
    return ::unlink(found.c_str()) == 0;
}

namespace {

// A rename that refuses an existing target in one step: true, false, or -1 where the file
// system (or the kernel) cannot refuse one.
int rename_without_replacing(const std::string& source, const std::string& target) {
    if (!may_rename_without_replacing()) return -1;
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
    if (source.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string existing = find_file(to);
    if (!existing.empty() && existing != source) {
        errno = EEXIST;
        return false;
    }
    std::string target(to);
    // The file is under one of the two names at every moment; only the fallbacks below have
    // a moment with both.
    if (int renamed = rename_without_replacing(source, target); renamed >= 0) return renamed == 1;
    // link() refuses an existing target atomically; where links are not supported, fall back
    // to rename after the check above.
    if (::link(source.c_str(), target.c_str()) == 0) {
        after_link(target);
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
    const PathParts parts_a = split_path(a);
    const PathParts parts_b = split_path(b);
    if (parts_a.last.empty() || !same_in_any_case(parts_a.last, parts_b.last)) return false;
    return ::stat(std::string(parts_a.folder).c_str(), &sa) == 0 &&
           ::stat(std::string(parts_b.folder).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool same_entry(std::string_view a, std::string_view b) {
    std::string found_a = find_file(a);
    std::string found_b = find_file(b);
    struct stat sa;
    struct stat sb;
    return !found_a.empty() && !found_b.empty() && ::lstat(found_a.c_str(), &sa) == 0 &&
           ::lstat(found_b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<std::int64_t> free_bytes_beside(std::string_view name) {
    struct statvfs fs;
    if (::statvfs(std::string(split_path(name).folder).c_str(), &fs) != 0) return std::nullopt;
    // Root may use the blocks kept back for it.
    const auto blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    return static_cast<std::int64_t>(blocks) * static_cast<std::int64_t>(fs.f_frsize);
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

int open_regular(std::string_view name, int flags, struct stat& st) {
    int fd = open_matching(name, flags | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

File::File() = default;

File::~File() { close(); }

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        // The writes behind read only what goes with them, but they end with the file.
        if (other.behind_) other.drain(false);
        behind_ = std::move(other.behind_);
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
        kind_ = other.kind_;
        buf_ = std::move(other.buf_);
        buf_start_ = other.buf_start_;
        pos_ = other.pos_;
        len_ = other.len_;
        at_eof_ = other.at_eof_;
        failed_ = other.failed_;
        error_ = other.error_;
        name_ = std::move(other.name_);
        size_at_open_ = other.size_at_open_;
        modified_at_open_ = other.modified_at_open_;
        device_ = other.device_;
        inode_ = other.inode_;
        write_back_every_ = other.write_back_every_;
        whole_records_ = other.whole_records_;
        written_back_ = other.written_back_;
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
    error_ = 0;
    written_back_ = 0;
}

bool File::open(std::string_view name, FileMode mode, FileKind kind, Links links) {
    close();
    if (name.empty()) return false;
    // O_NONBLOCK only for the open itself: a FIFO without a writer (or a reader) must not
    // hold the program in open(). Appends go to the end of the file at every write, so two
    // writers never overwrite each other's records.
    int flags = mode == FileMode::read ? O_RDONLY
              : mode == FileMode::write ? (O_WRONLY | O_CREAT | O_TRUNC)
                                        : (O_WRONLY | O_CREAT | O_APPEND);
    int fd = open_matching(name, flags | O_NONBLOCK, 0666, links);
    if (fd < 0) return false;
    return take(fd, name, mode, kind);
}

bool File::create_new(std::string_view name, FileKind kind) {
    close();
    if (name.empty()) return false;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(std::string(name).c_str(), flags, 0666);
    if (fd < 0) return false;
    return take(fd, name, FileMode::write, kind);
}

// Makes fd, just opened (with O_NONBLOCK) under name, this file's.
bool File::take(int fd, std::string_view name, FileMode mode, FileKind kind) {
    struct stat st;
    // What is read is a regular file: a FIFO, a device, a socket or a directory is refused
    // as a file that cannot be opened is, since reading it could block or never end.
    bool refused = ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
                   (mode == FileMode::read && !S_ISREG(st.st_mode));
    // Of the flags that F_SETFL sets, the open gave only O_NONBLOCK and, to append, O_APPEND:
    // setting the one without the other is what a read of the flags and a write back would do.
    if (refused || ::fcntl(fd, F_SETFL, mode == FileMode::append ? O_APPEND : 0) != 0) {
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
    write_back_every_ = 0;
    whole_records_ = false;
    written_back_ = buf_start_;
    return true;
}

bool File::sync() {
    bool ok = flush();
    if (fd_ >= 0 && ok && !sync_to(fd_, name_)) {
        error_ = errno;
        return false;
    }
    return fd_ >= 0 && ok;
}

bool File::create_in_memory(FileKind kind) {
    close();
    int fd = ::memfd_create("mirdan-index", MFD_CLOEXEC);
    if (fd < 0) return false;
    // Named by its descriptor, so that it can be opened again (for reading, or written afresh)
    // as any file is.
    return take(fd, "/proc/self/fd/" + std::to_string(fd), FileMode::write, kind);
}

bool File::stamp(FileTime time) {
    bool ok = flush();
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)}};
    return fd_ >= 0 && ok && ::futimens(fd_, times) == 0;
}

bool File::copy_owner_of(const File& other) {
    struct stat st;
    if (fd_ < 0 || other.fd_ < 0 || ::fstat(other.fd_, &st) != 0) return false;
    return ::fchown(fd_, st.st_uid, st.st_gid) == 0 ||
           ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) == 0;
}

bool File::copy_permissions_of(const File& other) {
    struct stat st;
    return fd_ >= 0 && other.fd_ >= 0 && ::fstat(other.fd_, &st) == 0 &&
           ::fchmod(fd_, st.st_mode & 07777) == 0;
}

bool File::lock_for_writing() {
    if (fd_ < 0) return false;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    return errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL;
}

bool File::is_under(std::string_view name) const {
    struct stat st;
    return fd_ >= 0 && ::lstat(std::string(name).c_str(), &st) == 0 &&
           static_cast<std::uint64_t>(st.st_dev) == device_ &&
           static_cast<std::uint64_t>(st.st_ino) == inode_;
}

bool File::same_file(const File& other) const {
    return is_open() && other.is_open() && device_ == other.device_ && inode_ == other.inode_;
}

bool File::close() {
    if (fd_ < 0) return true;
    bool ok = flush();
    behind_.reset();
    if (::close(fd_) != 0 && mode_ != FileMode::read) ok = false;
    fd_ = -1;
    ok = ok && !failed_;
    reset();
    return ok;
}

namespace {

// After a write that failed part way (a full disk): the bytes it left after the last whole
// record it held are cut off again, so that no torn record stays at the end of the file. Only
// bytes of this write, which began at offset `before`, are ever removed.
void cut_torn_record(int fd, std::int64_t before, const unsigned char* data, std::size_t length) {
    struct stat now;
    if (::fstat(fd, &now) != 0 || now.st_size <= before) return;
    const std::size_t reached = std::min(static_cast<std::size_t>(now.st_size - before), length);
    const auto* lf = static_cast<const unsigned char*>(::memrchr(data, '\n', reached));
    const std::int64_t whole = lf ? static_cast<std::int64_t>(lf - data) + 1 : 0;
    if (::ftruncate(fd, static_cast<off_t>(before + whole)) != 0) return;
}

// Starts the writing back of the bytes from offset on, and does not wait for it. Where it
// cannot be started the sync at the end does all of it, as it always would.
void start_write_back([[maybe_unused]] int fd, [[maybe_unused]] std::int64_t from,
                      [[maybe_unused]] std::int64_t length) {
#if defined(SYNC_FILE_RANGE_WRITE)
    ::sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);
#endif
}

// One buffer's write: to the file, its torn record cut where a write failed part way. False
// when it failed, with errno set.
bool write_buffer(int fd, const std::string& name, bool whole_records, const unsigned char* data,
                  std::size_t length) {
    struct stat before;
    const bool records = whole_records && ::fstat(fd, &before) == 0;
    if (write_to(fd, name, data, length)) return true;
    const int error = errno;
    if (records) cut_torn_record(fd, static_cast<std::int64_t>(before.st_size), data, length);
    errno = error;
    return false;
}

// How many buffers a file written behind has beside the one being filled.
constexpr std::size_t kBehindBuffers = 4;

}  // namespace

// What the file and the writes behind share. The writes read only what is here and the bytes
// handed with them; the file's thread reads failed, error and thrown once none is pending.
struct File::Behind {
    Behind(WriteBehind& writer, int fd, std::string name, bool whole_records)
        : writer(writer), fd(fd), name(std::move(name)), whole_records(whole_records) {}

    // On the writer's thread: one buffer, then the buffer back for the file to fill again.
    void write(unsigned char* data, std::size_t length, std::int64_t write_back_from,
               std::int64_t write_back_length) {
        std::unique_ptr<unsigned char[]> buffer(data);
        bool ok = true;
        int why = 0;
        std::exception_ptr threw;
        if (!failed_before) {
            try {
                ok = write_buffer(fd, name, whole_records, data, length);
                why = errno;
                if (ok && write_back_length > 0) start_write_back(fd, write_back_from, write_back_length);
            } catch (...) {
                threw = std::current_exception();
            }
        }
        std::lock_guard hold(lock);
        if (!ok && !failed_before) {
            failed_before = true;
            failed = true;
            error = why;
        }
        if (threw && !thrown) thrown = threw;
        spare.push_back(std::move(buffer));
        --pending;
        done.notify_all();
    }

    WriteBehind& writer;
    const int fd;
    const std::string name;
    const bool whole_records;
    bool failed_before = false;   // the writer's own: a write has failed, none after it writes

    std::mutex lock;   // over what follows
    std::condition_variable done;
    std::vector<std::unique_ptr<unsigned char[]>> spare;
    std::size_t made = 0;
    std::size_t pending = 0;
    bool failed = false;
    int error = 0;
    std::exception_ptr thrown;
};

void File::write_behind(WriteBehind& writer) {
    if (!writing() || behind_) return;
    behind_ = std::make_unique<Behind>(writer, fd_, name_, whole_records_);
    behind_->failed_before = failed_;
}

void File::hand_over() {
    if (!writing()) return;
    if (len_ == 0) return;
    Behind& behind = *behind_;
    std::unique_ptr<unsigned char[]> next;
    {
        std::unique_lock hold(behind.lock);
        if (behind.thrown) {
            std::exception_ptr threw = std::exchange(behind.thrown, nullptr);
            hold.unlock();
            std::rethrow_exception(threw);
        }
        if (behind.spare.empty() && behind.made == kBehindBuffers) {
            behind.done.wait(hold, [&] { return !behind.spare.empty(); });
        }
        if (!behind.spare.empty()) {
            next = std::move(behind.spare.back());
            behind.spare.pop_back();
        } else {
            ++behind.made;
        }
        ++behind.pending;
    }
    if (!next) next = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
    const std::size_t length = len_;
    buf_start_ += static_cast<std::int64_t>(length);
    len_ = 0;
    std::int64_t write_back_from = 0;
    std::int64_t write_back_length = 0;
    if (write_back_every_ > 0 && buf_start_ - written_back_ >= static_cast<std::int64_t>(write_back_every_)) {
        write_back_from = written_back_;
        write_back_length = buf_start_ - written_back_;
        written_back_ = buf_start_;
    }
    unsigned char* data = buf_.release();
    buf_ = std::move(next);
    Behind* at = &behind;
    behind.writer.hand_over([at, data, length, write_back_from, write_back_length] {
        at->write(data, length, write_back_from, write_back_length);
    });
}

bool File::drain(bool raise) {
    Behind& behind = *behind_;
    std::unique_lock hold(behind.lock);
    behind.done.wait(hold, [&] { return behind.pending == 0; });
    if (behind.failed && !failed_) {
        failed_ = true;
        error_ = behind.error;
    }
    if (behind.thrown) {
        std::exception_ptr threw = std::exchange(behind.thrown, nullptr);
        hold.unlock();
        if (raise && std::uncaught_exceptions() == 0) std::rethrow_exception(threw);
    }
    return !failed_;
}

bool File::flush() {
    if (!writing()) return !failed_;
    // Once the writes behind are done, what is left is written here: a last buffer, often a
    // small one, is not worth a hand-over (nor starting the writer for).
    if (behind_) drain();
    if (len_ > 0) {
        if (!failed_ && !write_buffer(fd_, name_, whole_records_, buf_.get(), len_)) {
            failed_ = true;
            error_ = errno;
        }
        buf_start_ += static_cast<std::int64_t>(len_);
        len_ = 0;
        if (write_back_every_ > 0 && !failed_ &&
            buf_start_ - written_back_ >= static_cast<std::int64_t>(write_back_every_)) {
            start_write_back(fd_, written_back_, buf_start_ - written_back_);
            written_back_ = buf_start_;
        }
    }
    if (behind_) behind_->failed_before = failed_;   // none is pending: the writer's own, told
    return !failed_;
}

void File::write(std::string_view bytes) {
    // Runs up to each line feed go into the buffer whole; only the line feed itself goes
    // through put() for its CR in text files.
    if (!writing()) {
        failed_ = true;
        return;
    }
    // Room for every line feed doubled: the bytes never reach the file in two writes.
    if (whole_records_ && len_ > 0 && len_ + 2 * bytes.size() > kBufferSize) spill();
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* stop = end;
        if (kind_ == FileKind::text) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (lf) stop = static_cast<const char*>(lf);
        }
        while (p < stop) {
            if (len_ == kBufferSize) spill();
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
    if (whole_records_ && len_ > 0 && len_ + bytes.size() > kBufferSize) spill();
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    if (n == 0) return;
    if (n <= kBufferSize - len_) {   // the common case: a record that fits in the buffer
        std::memcpy(buf_.get() + len_, p, n);
        len_ += n;
        return;
    }
    while (n > 0) {
        if (len_ == kBufferSize) spill();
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

std::size_t File::read_at(std::int64_t offset, unsigned char* dst, std::size_t n) const {
    std::size_t done = 0;
    while (fd_ >= 0 && offset >= 0 && done < n) {
        const ssize_t r = ::pread(fd_, dst + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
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

}  // namespace mirdan::files
