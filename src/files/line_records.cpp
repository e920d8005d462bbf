#include "files/line_records.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file.hpp"
#include "files/regular_file.hpp"

namespace mirdan::files {

namespace {

// The offset just past the last line feed among the file's last bytes, searched backwards
// from its end in steps; 0 when it holds none.
off_t end_of_last_line(int fd, off_t size) {
    unsigned char chunk[4096];
    constexpr off_t kChunk = static_cast<off_t>(sizeof chunk);
    for (off_t end = size; end > 0;) {
        off_t start = end > kChunk ? end - kChunk : 0;
        ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(end - start), start);
        if (n <= 0) return -1;
        for (ssize_t i = n; i > 0; --i) {
            if (chunk[i - 1] == '\n') return start + i;
        }
        end = start;
    }
    return 0;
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

bool cut_torn_last_line(std::string_view name) {
    struct stat st;
    int fd = open_regular(name, O_RDWR, st);
    if (fd < 0) return find_file(name).empty();   // nothing to cut, or nothing that may be cut
    off_t keep = end_of_last_line(fd, st.st_size);
    bool ok = keep >= 0 && (keep == st.st_size || ::ftruncate(fd, keep) == 0);
    ::close(fd);
    return ok;
}

}  // namespace mirdan::files
