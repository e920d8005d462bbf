// A whole file's bytes as stored, for the searches, which read an index and the sentences of its
// text many times over, and for the index writer, which reads a text once. A mapping follows its
// file: another program may cut a text short or rewrite it in place while MIRDAN waits at a
// prompt. A read of a mapping that met a file cut short beneath it reads zeros there and counts
// a fault (faults()): a reader that sees the count move reads those bytes again from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/file.hpp"

namespace mirdan::files {

// How a reader goes through an image: the whole of it at once (a search walking an index or
// reading sentences all over a text), or from start to end in steps, giving each step's pages
// back (the index writer); or, for Reading::later, in steps read ahead only when the reader
// asks (read_ahead()), on the thread that reads it.
enum class Reading { whole, in_steps, later };

class FileImage {
public:
    FileImage() = default;
    ~FileImage();
    FileImage(FileImage&& other) noexcept;
    FileImage& operator=(FileImage&& other) noexcept;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // The bytes of the open file, from offset 0 to its size now, mapped (copied where it
    // cannot be mapped). Reading from the image leaves the file's own position alone. For
    // Reading::whole the pages of an image of up to 4 MiB are mapped before it is handed out,
    // so that its reads take no page faults; those of a larger one, and for Reading::in_steps,
    // are only read ahead, and mapped as they are read.
    static FileImage of(const File& file, Reading reading);
    // The same bytes copied into memory: the image never changes once taken.
    static FileImage copy_of(const File& file);
    // How many reads of a mapping have met a file cut short beneath it, in the whole run, on
    // any thread.
    static std::uint64_t faults();
    // True while no read of any mapping has met a cut-short file since this image was taken:
    // after one, a page of the image may hold zeros in place of its file's bytes.
    bool intact() const { return faults() == faults_when_taken_; }

    std::span<const unsigned char> bytes() const { return {data_, size_}; }
    // For an image taken for Reading::later: reads ahead as for Reading::in_steps.
    void read_ahead() const;
    // Gives the memory of the pages read so far back to the system; the bytes stay readable
    // (a mapped page comes back from the page cache when it is read again, one at a time).
    void release_pages();
    // The same for the pages wholly before offset.
    void release_pages_before(std::size_t offset);
    // The same for the pages wholly between from and to, which the threads that read the
    // image at once use for the parts each has read.
    void release_pages_between(std::size_t from, std::size_t to);
    std::size_t size() const { return size_; }

private:
    void release();

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;          // the bytes of the file in the region
    std::size_t region_size_ = 0;   // the region mapped, 0 when there is none
    bool of_the_file_ = false;      // a mapping of the file itself, not a copy
    std::uint64_t faults_when_taken_ = 0;
};

}  // namespace mirdan::files
