// The name of a text file's sentence index, kept beside the text: the last part of the name
// up to its first "." (at most 10 characters of it), then ".HSH", after the name's directory
// part as typed. REPORT.TXT gives REPORT.HSH; NOTES gives NOTES.HSH; texts/BEES.TXT gives
// texts/BEES.HSH, so that texts listed as ./A.TXT and ./B.TXT never share ./.HSH.
#pragma once

#include <string>
#include <string_view>

#include "base/fixed_text.hpp"

namespace mirdan::index {

// A typed name of at most 49 characters gives at most 53: its directory part, at most 10
// characters of the rest, and ".HSH".
using IndexName = base::FixedText<base::FileName::kCapacity + 4 + 1>;

IndexName index_name(std::string_view text_name);

// True when the index name of text_name is text_name itself, in any case (NOTES.HSH,
// texts/notes.hsh): such a file cannot be indexed, since its index would be written over it,
// and it is never removed as its own index.
bool is_own_index_name(std::string_view text_name);
// What the user is told where such a name is refused: "NAME is an index name, not a text\n".
std::string own_index_name_note(std::string_view text_name);

}  // namespace mirdan::index
