#include "files/line_records.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "files/file.hpp"
#include "files/regular_file.hpp"

namespace mirdan::files {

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

}  // namespace mirdan::files
