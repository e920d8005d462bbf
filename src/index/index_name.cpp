// The index name rule, applied to the last part of a path.
#include "index/index_name.hpp"

#include "base/file_names.hpp"
#include "base/white_space.hpp"

namespace mirdan::index {

using base::same_in_any_case;

IndexName index_name(std::string_view text_name) {
    std::size_t base = base::split_path(text_name).directory.size();
    std::size_t stem = text_name.find('.', base);
    if (stem == std::string_view::npos) stem = text_name.size();
    // The cap counts from the end of the directory part, so a long path costs the name nothing:
    // ABCDEFGHIJKL.TXT has stem 12, cut to 10, and gives ABCDEFGHIJ.HSH.
    if (stem - base > 10) stem = base + 10;
    IndexName name(text_name.substr(0, stem));
    name.append(".HSH");
    return name;
}

bool is_own_index_name(std::string_view text_name) {
    IndexName name = index_name(text_name);
    // A stem over 10 characters never matches: ABCDEFGHIJK.HSH yields ABCDEFGHIJ.HSH, a different
    // file.
    return same_in_any_case(name.view(), text_name);
}

std::string own_index_name_note(std::string_view text_name) {
    return std::string(text_name) + " is an index name, not a text\n";
}

}  // namespace mirdan::index
