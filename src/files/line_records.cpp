/*
 * Tells whether a text's last line is ended by reading its final byte alone.
 */
#include "files/line_records.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file.hpp"
#include "files/regular_file.hpp"

namespace mirdan::files {

bool ends_in_line_end(std::string_view name) {
    struct stat st;
    int fd = open_regular(name, O_RDONLY, st);
    if (fd < 0) return true;
    unsigned char last = '\n';
    // Size 0 would give offset -1, so nothing is read; a failed read counts as ended.
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    ::close(fd);
    return last == '\n';
}

}  // namespace mirdan::files
