// Mapping a file whole; the pages come from the page cache as they are first read, and go when
// the image is released.
#include "platform/file_image.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace mirdan {

FileImage::~FileImage() { release(); }

FileImage::FileImage(FileImage&& other) noexcept { *this = std::move(other); }

FileImage& FileImage::operator=(FileImage&& other) noexcept {
    if (this != &other) {
        release();
        copy_ = std::move(other.copy_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, false);
        if (!mapped_ && copy_) data_ = copy_.get();
    }
    return *this;
}

void FileImage::release() {
    if (mapped_) ::munmap(const_cast<unsigned char*>(data_), size_);
    mapped_ = false;
    data_ = nullptr;
    size_ = 0;
    copy_.reset();
}

void FileImage::release_pages() {
    if (!mapped_) return;
    void* at = const_cast<unsigned char*>(data_);
    ::madvise(at, size_, MADV_DONTNEED);
    ::madvise(at, size_, MADV_RANDOM);
}

namespace {

// The file's size now, or 0 when it is not open or cannot be looked at.
std::size_t size_now(int fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) return 0;
    return static_cast<std::size_t>(st.st_size);
}

}  // namespace

FileImage FileImage::of(const File& file) {
    std::size_t size = size_now(file.fd_);
    if (size == 0) return FileImage();
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd_, 0);
    if (at == MAP_FAILED) return copy_of(file);
    ::madvise(at, size, MADV_WILLNEED);
    FileImage image;
    image.data_ = static_cast<const unsigned char*>(at);
    image.size_ = size;
    image.mapped_ = true;
    return image;
}

FileImage FileImage::copy_of(const File& file) {
    FileImage image;
    std::size_t size = size_now(file.fd_);
    if (size == 0) return image;
    // Never zero-filled: only the bytes read into it are used. pread leaves the file's own
    // position alone; a file cut short meanwhile gives the bytes it still has.
    image.copy_ = std::make_unique_for_overwrite<unsigned char[]>(size);
    std::size_t done = 0;
    while (done < size) {
        ssize_t r = ::pread(file.fd_, image.copy_.get() + done, size - done,
                            static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    image.size_ = done;
    image.data_ = image.copy_.get();
    return image;
}

}  // namespace mirdan
