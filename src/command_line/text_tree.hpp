// The texts a command line names: each file as given, each folder walked for the texts in it,
// in a stable order. A walk passes over hidden entries, the program's own files and binary
// files; a file named on the command line is taken as it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirdan::command_line {

// Called for a path that cannot be read, with the reason.
using Complaint = std::function<void(std::string_view path, std::string_view reason)>;

// The texts under paths, in their order, each folder's entries sorted by their bytes. No paths
// is the current folder, whose texts are named without a folder part.
std::vector<std::string> texts_under(const std::vector<std::string>& paths, const Complaint& complain);

// The files the program writes beside the texts, in any case: indexes (NAME.HSH), the result
// texts and the results index, the temporaries of its writers, the default note and save files.
bool is_program_file(std::string_view name);

}  // namespace mirdan::command_line
