#include "terminal/file_name_completion.hpp"

#include <algorithm>

#include "base/file_names.hpp"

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
    // A name goes into the line only up to its first control byte: the line is echoed, and the
    // answer is shown again later as typed, so a name holding ESC ] 2 ; would command the
    // terminal. Such a name is listed instead, escaped. A character is never cut in two.
    const std::size_t control = base::first_control(matches[0]);
    found.stopped = control < common;
    common = std::min(common, control);
    while (common > prefix.size() && common < matches[0].size() &&
           (static_cast<unsigned char>(matches[0][common]) & 0xC0) == 0x80)
        --common;
    found.common = common;
    return found;
}

}  // namespace mirdan::terminal
