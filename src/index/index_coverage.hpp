// How much of its text a stored index covers: the indexes that earlier versions cut at 16 MiB,
// whose offsets had 24 bits, and texts past 2 GiB, which no index covers whole. Both are told
// from the stored index and its text, which the caller has found to belong together.
#pragma once

#include <cstdint>
#include <span>

#include "files/file.hpp"

namespace mirdan::index {

// The offset of the last sentence marker before the records of image end (0 when it has none),
// as every reader of an image takes its records.
std::int32_t last_marker_offset(std::span<const unsigned char> image);
// True when a marker of image before its records end stores limit or more.
bool holds_marker_from(std::span<const unsigned char> image, std::int64_t limit);

// True when index (an image of a stored index of text) is one an earlier version cut at 16 MiB:
// the text has a sentence that starts at 16 MiB or later, and the index no marker for it. A
// text whose index no earlier version cut is indexed by them as it is now, and is never taken
// for one.
bool cut_by_earlier_version(std::span<const unsigned char> index, const files::File& text);

// True when a build of text has left words out past 2 GiB, as the build of index did: the text
// goes on with words after its first sentence from 2 GiB on.
bool text_past_limit(std::span<const unsigned char> index, const files::File& text);

}  // namespace mirdan::index
