// The calls through which File reaches the disk at the moments the fault tests stand in for: a
// write, a sync, a rename that refuses to replace, the moment between the link and the unlink of
// a rename by linking. They are defined outside the files library, by what links it: the program
// links src/file_calls.cpp, which only does them; the test programs link
// tests/support/write_faults.cpp, which can also make chosen ones fail, or end the program at
// one. So the program that is installed carries no fault hook at all.
#pragma once

#include <cstddef>
#include <string>

namespace mirdan::files {

// Writes all of data to fd, the file File opened as name; false when a write failed.
bool write_to(int fd, const std::string& name, const unsigned char* data, std::size_t n);
// Has the file system put fd's bytes on the disk (the file File opened as name).
bool sync_to(int fd, const std::string& name);
// Whether a rename may refuse an existing target in one step (renameat2); false makes renames
// go by a link and an unlink, as on a file system that cannot.
bool may_rename_without_replacing();
// Between the link and the unlink of a rename by linking to target.
void after_link(const std::string& target);

// Writes all of data, or fails (part of the files library, for either write_to).
bool write_all(int fd, const unsigned char* data, std::size_t n);

}  // namespace mirdan::files
