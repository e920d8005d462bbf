// The one call through which File's buffered bytes reach its descriptor. It is defined outside
// the files library, by what links it: the program links src/file_writes.cpp, which only writes;
// the test programs link tests/support/write_faults.cpp, which can also make chosen writes
// fail. So the program that is installed carries no fault hook at all.
#pragma once

#include <cstddef>
#include <string>

namespace mirdan::files {

// Writes all of data to fd, the file File opened as name; false when a write failed.
bool write_to(int fd, const std::string& name, const unsigned char* data, std::size_t n);

// Writes all of data, or fails (part of the files library, for either write_to).
bool write_all(int fd, const unsigned char* data, std::size_t n);

}  // namespace mirdan::files
