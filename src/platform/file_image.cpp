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
        if (!mapped_ && !copy_.empty()) data_ = copy_.data();
    }
    return *this;
}

void FileImage::release() {
    if (mapped_) ::munmap(const_cast<unsigned char*>(data_), size_);
    mapped_ = false;
    data_ = nullptr;
    size_ = 0;
    copy_.clear();
    copy_.shrink_to_fit();
}

void FileImage::release_pages() {
    if (!mapped_) return;
    void* at = const_cast<unsigned char*>(data_);
    ::madvise(at, size_, MADV_DONTNEED);
    ::madvise(at, size_, MADV_RANDOM);
}

FileImage FileImage::of(const File& file) {
    FileImage image;
    struct stat st;
    if (file.fd_ < 0 || ::fstat(file.fd_, &st) != 0 || st.st_size <= 0) return image;
    auto size = static_cast<std::size_t>(st.st_size);
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd_, 0);
    if (at != MAP_FAILED) {
        ::madvise(at, size, MADV_WILLNEED);
        image.data_ = static_cast<const unsigned char*>(at);
        image.size_ = size;
        image.mapped_ = true;
        return image;
    }
    // Not mappable: the same bytes read with pread, which leaves the file's position alone.
    image.copy_.resize(size);
    std::size_t done = 0;
    while (done < size) {
        ssize_t r = ::pread(file.fd_, image.copy_.data() + done, size - done,
                            static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    image.copy_.resize(done);
    image.size_ = done;
    image.data_ = image.copy_.data();
    return image;
}

}  // namespace mirdan
