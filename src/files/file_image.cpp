// A file's bytes in one region of memory: a mapping of the file itself, or a copy into a
// region of its own. Either region is given back whole when the image goes, so the memory of one
// listed file never stays behind for the next. A mapping is guarded: when its file is cut short
// beneath it (another program truncates a text while a search waits at its prompt), the read
// past the new end raises SIGBUS; the handler puts a page of zeros there, counts the fault and
// lets the read finish, and the reader then reads the same bytes again from the file itself.
#include "files/file_image.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace mirdan::files {

namespace {

// Signal-handler state, which can live nowhere else: the regions mapped from files, by any
// thread. A slot is claimed by setting its start from 0 to kClaimed, which only one thread
// can do, and published with the region's start once its size is in; the handler reads a
// slot only when its start is a region's.
struct GuardedRegion {
    std::atomic<std::uintptr_t> start{0};   // 0 when the entry is free
    std::atomic<std::size_t> size{0};
};
constexpr std::uintptr_t kClaimed = 1;   // no region starts there
constexpr std::size_t kGuardedRegions = 64;
GuardedRegion g_guarded[kGuardedRegions];
std::atomic<std::uint64_t> g_faults{0};
std::atomic<std::uintptr_t> g_page_size{0};
std::once_flag g_handler_installed;
constexpr std::size_t kReadAhead = 17 * 1024 * 1024;
// The largest image read whole whose pages are all mapped at once: a search with few hits in a
// larger text would keep all of it in memory for the few pages it reads.
constexpr std::size_t kMappedAtOnce = 4 * 1024 * 1024;

void on_bus_error(int sig, siginfo_t* info, void*) {
    auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t page_size = g_page_size.load(std::memory_order_relaxed);
    for (GuardedRegion& region : g_guarded) {
        std::uintptr_t start = region.start.load(std::memory_order_acquire);
        if (start <= kClaimed || at < start || at - start >= region.size.load(std::memory_order_relaxed))
            continue;
        void* page = reinterpret_cast<void*>(at & ~(page_size - 1));
        if (::mmap(page, page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            g_faults.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    // Not a guarded region: the fault comes again and ends the program as it always would.
    ::signal(sig, SIG_DFL);
}

// Enters a mapping into the guard; false when the guard has no room for it.
bool guard(const void* start, std::size_t size) {
    std::call_once(g_handler_installed, [] {
        g_page_size.store(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)), std::memory_order_relaxed);
        struct sigaction sa{};
        sa.sa_sigaction = on_bus_error;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGBUS, &sa, nullptr);
    });
    for (GuardedRegion& region : g_guarded) {
        std::uintptr_t free = 0;
        if (!region.start.compare_exchange_strong(free, kClaimed, std::memory_order_acquire)) continue;
        region.size.store(size, std::memory_order_relaxed);
        region.start.store(reinterpret_cast<std::uintptr_t>(start), std::memory_order_release);
        return true;
    }
    return false;
}

void unguard(const void* start) {
    for (GuardedRegion& region : g_guarded) {
        if (region.start.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(start)) {
            region.start.store(0, std::memory_order_release);
        }
    }
}

}  // namespace

std::uint64_t FileImage::faults() { return g_faults.load(std::memory_order_relaxed); }

FileImage::~FileImage() { release(); }

FileImage::FileImage(FileImage&& other) noexcept { *this = std::move(other); }

FileImage& FileImage::operator=(FileImage&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        region_size_ = std::exchange(other.region_size_, 0);
        of_the_file_ = std::exchange(other.of_the_file_, false);
        faults_when_taken_ = other.faults_when_taken_;
    }
    return *this;
}

void FileImage::release() {
    if (of_the_file_) unguard(data_);
    if (region_size_ > 0) ::munmap(const_cast<unsigned char*>(data_), region_size_);
    data_ = nullptr;
    size_ = 0;
    region_size_ = 0;
    of_the_file_ = false;
}

void FileImage::release_pages() {
    // Only a mapping of the file can give its pages back and still be read: they come back
    // from the page cache. A copy has nowhere to come back from.
    if (!of_the_file_) return;
    void* at = const_cast<unsigned char*>(data_);
    ::madvise(at, region_size_, MADV_DONTNEED);
    ::madvise(at, region_size_, MADV_RANDOM);
}

void FileImage::read_ahead() const {
    // At most the first 17 MiB: past that, a search reads a large text only where its hits
    // are, and the index writer asks for its steps as it goes.
    if (!of_the_file_) return;
    ::madvise(const_cast<unsigned char*>(data_), std::min<std::size_t>(size_, kReadAhead), MADV_WILLNEED);
}

void FileImage::release_pages_before(std::size_t offset) { release_pages_between(0, offset); }

void FileImage::release_pages_between(std::size_t from, std::size_t to) {
    const std::uintptr_t page_size = g_page_size.load(std::memory_order_relaxed);
    if (!of_the_file_ || page_size == 0) return;
    const std::size_t page = page_size;
    const std::size_t first = (from + page - 1) / page * page;   // wholly inside: rounded in
    const std::size_t last = std::min(to, size_) / page * page;
    if (last > first) ::madvise(const_cast<unsigned char*>(data_) + first, last - first, MADV_DONTNEED);
}

namespace {

// The file's size now, or 0 when it is not open or cannot be looked at.
std::size_t size_now(int fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) return 0;
    return static_cast<std::size_t>(st.st_size);
}

}  // namespace

FileImage FileImage::of(const File& file, Reading reading) {
    std::size_t size = size_now(file.fd_);
    if (size == 0) return FileImage();
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd_, 0);
    if (at == MAP_FAILED) return copy_of(file);
    if (!guard(at, size)) {
        ::munmap(at, size);
        return copy_of(file);
    }
    FileImage image;
    image.faults_when_taken_ = faults();
    image.data_ = static_cast<const unsigned char*>(at);
    image.size_ = size;
    image.region_size_ = size;
    image.of_the_file_ = true;
    // Mapping a small image's pages in one call costs a fraction of taking them one fault at a
    // time; a kernel without the call, or a file cut short meanwhile, has them read ahead
    // instead.
    const bool mapped_whole =
        reading == Reading::whole && size <= kMappedAtOnce && ::madvise(at, size, MADV_POPULATE_READ) == 0;
    if (!mapped_whole && reading != Reading::later) image.read_ahead();
    return image;
}

FileImage FileImage::copy_of(const File& file) {
    FileImage image;
    std::size_t size = size_now(file.fd_);
    if (size == 0) return image;
    // A region of its own rather than the heap, whose allocator may keep a freed 16 MiB block
    // and so grow with every text.
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return image;
    auto* bytes = static_cast<unsigned char*>(at);
    image.data_ = bytes;
    image.region_size_ = size;
    // Read past the file's own position, which stays where it is; a file cut short meanwhile
    // gives the bytes it still has.
    image.size_ = file.read_at(0, bytes, size);
    return image;
}

}  // namespace mirdan::files
