// A whole file's bytes as stored, mapped read-only for the searches, which read an index and
// the sentences of its text many times over. An image never changes once taken: a file that
// grows or shrinks afterwards is not followed.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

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

    // The bytes of the open file, from offset 0 to its size now; read into memory where the
    // file cannot be mapped. Reading from the image leaves the file's own position alone.
    static FileImage of(const File& file);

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
    std::vector<unsigned char> copy_;   // where mapping is not possible
};

}  // namespace mirdan
