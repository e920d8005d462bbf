// The program's write call for File: every write goes to its descriptor as it is (the test
// programs link one with a fault hook in its place).
#include "files/file_writes.hpp"

namespace mirdan::files {

bool write_to(int fd, const std::string&, const unsigned char* data, std::size_t n) {
    return write_all(fd, data, n);
}

}  // namespace mirdan::files
