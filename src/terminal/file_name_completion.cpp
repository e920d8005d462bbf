#include "terminal/file_name_completion.hpp"

#include <algorithm>

namespace mirdan::terminal {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// File names compare as the system's names do: without regard to case.
bool starts_with_folded(const std::string& name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(name[i]) != lower(prefix[i])) return false;
    return true;
}

}  // namespace

FileNameCompletion complete_file_name(std::string_view prefix, std::vector<std::string> names) {
    FileNameCompletion found;
    std::vector<std::string>& matches = found.choices;
    for (std::string& name : names) {
        if (name == "./" || name == "../") continue;
        if (name[0] == '.' && (prefix.empty() || prefix[0] != '.')) continue;
        if (starts_with_folded(name, prefix)) matches.push_back(std::move(name));
    }
    if (matches.empty()) return found;
    std::sort(matches.begin(), matches.end());
    std::size_t common = matches[0].size();
    for (const std::string& m : matches) {
        std::size_t i = 0;
        while (i < common && i < m.size() && lower(m[i]) == lower(matches[0][i])) ++i;
        common = i;
    }
    found.common = common;
    return found;
}

}  // namespace mirdan::terminal
