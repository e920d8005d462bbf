// The program's disk calls for File: each does what it says (the test programs link ones with
// a fault hook in their place).
#include "files/file_calls.hpp"

#include <unistd.h>

namespace mirdan::files {

bool write_to(int fd, const std::string&, const unsigned char* data, std::size_t n) {
    return write_all(fd, data, n);
}

bool sync_to(int fd, const std::string&) { return ::fsync(fd) == 0; }

bool may_rename_without_replacing() { return true; }

void after_link(const std::string&) {}

}  // namespace mirdan::files
