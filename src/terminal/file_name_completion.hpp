// File-name completion at a prompt, as pure work: from the name typed so far (the part after its
// last '/') and the names in its folder, what fits it. The line editor asks for the listing and
// puts the answer on the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirdan::terminal {

struct FileNameCompletion {
    std::vector<std::string> choices;   // the names that fit, sorted; none when nothing fits
    std::size_t common = 0;             // how many characters of them all agree, case aside
    bool stopped = false;               // common was cut at a control byte of the first choice
    // What the typed part becomes: the start the choices share, as the first one spells it.
    std::string completed() const { return choices.empty() ? "" : choices[0].substr(0, common); }
};

// The names (directories with a '/' after them) that begin with prefix, without regard to case,
// as the system's names compare. "./" and "../" never fit, nor a hidden name unless prefix
// begins with '.'.
FileNameCompletion complete_file_name(std::string_view prefix, std::vector<std::string> names);

}  // namespace mirdan::terminal
