// A whole file's bytes as stored, for the searches, which read an index and the sentences of its
// text many times over. A text is copied into memory: another program may cut it short or
// rewrite it in place while MIRDAN waits at a prompt, and a mapping of it would then change
// under the search or end the program with SIGBUS. An index is mapped: MIRDAN replaces an
// index only by renaming a new file over it, which leaves a mapping of the old one intact.
#pragma once

#include <cstddef>
#include <span>
#include <memory>

#include "platform/file.hpp"

namespace mirdan {

class FileImage {
public:
    FileImage() = default;
    ~FileImage();
    FileImage(FileImage&& other) noexcept;
    FileImage& operator=(FileImage&& other) noexcept;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // The bytes of the open index, from offset 0 to its size now, mapped (read into memory
    // where it cannot be mapped). Reading from the image leaves the file's own position alone.
    static FileImage of(const File& file);
    // The bytes of the open text, from offset 0 to its size now, copied into memory: the image
    // never changes once taken, whatever happens to the file.
    static FileImage copy_of(const File& file);

    std::span<const unsigned char> bytes() const { return {data_, size_}; }
    // Gives the memory of the pages read so far back to the system; the bytes stay readable
    // (a mapped page comes back from the page cache when it is read again, one at a time).
    void release_pages();
    std::size_t size() const { return size_; }

private:
    void release();

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::unique_ptr<unsigned char[]> copy_;   // a copy, or an index that cannot be mapped
};

}  // namespace mirdan
