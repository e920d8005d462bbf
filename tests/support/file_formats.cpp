/*
 * Checks working files byte by byte against their formats. The directory walk reads each regular
 * file that is not kept, picks one of the three parsers by the file's name and returns the first
 * name that fails; a name that fits no format passes. Directory order is unspecified, so with
 * several bad files any of them may be the one named.
 */
#include "support/file_formats.hpp"

#include <strings.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mirdan::testing {

bool parses_as_index(std::string_view b) {
    std::size_t i = 0;
    while (i < b.size()) {
        // A zero counts as a marker just where a pair could start; as the second byte of a pair it
        // is skipped. A pair or marker cut short, or a missing end marker, gives false.
        if (b[i] == 0) {
            if (i + 5 > b.size()) return false;
            bool end = b.substr(i + 1, 4) == std::string_view("\xff\xff\xff\xff", 4);
            i += 5;
            if (end) return i == b.size();
        } else {
            i += 2;
        }
    }
    return false;
}

bool parses_as_text(std::string_view b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        // The test for i == 0 keeps b[i - 1] inside the text. A carriage return on its own is
        // accepted.
        if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r')) return false;
    }
    return true;
}

bool parses_as_notes(std::string_view b) {
    while (!b.empty()) {
        std::size_t eol = b.find("\r\n");
        if (eol == std::string_view::npos) return false;
        std::string_view line = b.substr(0, eol);
        b.remove_prefix(eol + 2);
        // The shortest record, " a 0 8 ", has 7 characters. The closing blank also means the find
        // below always succeeds.
        if (line.size() < 7 || line[0] != ' ' || line.back() != ' ') return false;
        int fields = 0;
        for (std::size_t i = 1; i < line.size();) {
            std::size_t sp = line.find(' ', i);
            if (sp == i) return false;
            if (++fields > 1) {
                for (char c : line.substr(i, sp - i)) {
                    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
                }
            }
            i = sp + 1;
        }
        if (fields != 3) return false;
    }
    return true;
}

std::string first_malformed_file(std::string_view note_file, std::string_view save_file,
                                 std::string_view keep) {
    // Pieces of keep have no terminating zero, so the sizes are compared first and bound the
    // comparison, which ignores case.
    auto same = [](const std::string& a, std::string_view b) {
        return a.size() == b.size() && ::strncasecmp(a.c_str(), b.data(), b.size()) == 0;
    };
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        bool kept = false;
        for (std::size_t i = 0; i < keep.size();) {
            std::size_t sp = keep.find(' ', i);
            if (sp == std::string_view::npos) sp = keep.size();
            if (sp > i && same(name, keep.substr(i, sp - i))) kept = true;
            i = sp + 1;
        }
        if (kept) continue;
        std::ifstream f(name, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        std::string content = s.str();
        bool ok = true;
        if (same(name, note_file)) {
            ok = parses_as_notes(content);
        } else if (same(name, "LOOK.AT") || same(name, "LOOK.LAS") || same(name, "$TEMP$.$-$") ||
                   same(name, save_file)) {
            ok = parses_as_text(content);
        } else if (name.size() > 4 && same(name.substr(name.size() - 4), ".HSH")) {
            // An empty index passes here, though parses_as_index refuses one.
            ok = content.empty() || parses_as_index(content);
        }
        if (!ok) return name;
    }
    return {};
}

}  // namespace mirdan::testing
