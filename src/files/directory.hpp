// Listing a directory, for the completion of file names at a prompt.
#pragma once

#include <string>
#include <vector>

namespace mirdan::files {

// The names in dir, each directory with a '/' after it; empty when it cannot be read.
std::vector<std::string> directory_names(const std::string& dir);

}  // namespace mirdan::files
