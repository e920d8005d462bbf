// For the helpers of this folder that work on a descriptor of their own (the line records).
#pragma once

#include <sys/stat.h>

#include <string_view>

namespace mirdan::files {

// The regular file that matches name as File::open() matches it, opened with flags (never
// blocking in the attempt, closed on exec) and its status in st; -1 when there is none.
int open_regular(std::string_view name, int flags, struct stat& st);

}  // namespace mirdan::files
