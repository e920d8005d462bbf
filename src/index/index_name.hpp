// The name of a text file's sentence index: the name up to its first "." (at most 10
// characters of it), then ".HSH". REPORT.TXT gives REPORT.HSH; NOTES gives NOTES.HSH.
#pragma once

#include <string_view>

#include "platform/fixed_text.hpp"

namespace mirdan::index {

using IndexName = FixedText<15>;   // at most 14 characters

IndexName index_name(std::string_view text_name);

}  // namespace mirdan::index
