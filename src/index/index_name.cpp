// The index name rule, applied to the last part of a path.
#include "index/index_name.hpp"

#include <algorithm>
#include <cctype>

namespace mirdan::index {

IndexName index_name(std::string_view text_name) {
    std::size_t slash = text_name.rfind('/');
    std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t stem = text_name.find('.', base);
    if (stem == std::string_view::npos) stem = text_name.size();
    if (stem - base > 10) stem = base + 10;
    IndexName name(text_name.substr(0, stem));
    name.append(".HSH");
    return name;
}

bool is_own_index_name(std::string_view text_name) {
    IndexName name = index_name(text_name);
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    return std::ranges::equal(name.view(), text_name, same);
}

}  // namespace mirdan::index
