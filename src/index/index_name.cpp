// The index name rule: at most 10 characters of the text file name before its first ".".
#include "index/index_name.hpp"

namespace mirdan::index {

IndexName index_name(std::string_view text_name) {
    std::size_t stem = text_name.find('.');
    if (stem == std::string_view::npos) stem = text_name.size();
    if (stem > 10) stem = 10;
    IndexName name(text_name.substr(0, stem));
    name.append(".HSH");
    return name;
}

}  // namespace mirdan::index
