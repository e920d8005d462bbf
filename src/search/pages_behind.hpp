// The pages of a large text's image that a pass over it has left behind, given back as it goes,
// so that a search of a text with hits all through it holds a few MiB of it, never the text. A
// text under kFrom is held whole: each giving back stops every thread of the program a moment,
// and two files' worth of such texts are held at most. The bytes given back stay readable: they
// come back from the page cache when a later pass reads them again.
#pragma once

#include <cstddef>

#include "files/file_image.hpp"

namespace mirdan::search {

class PagesBehind {
public:
    static constexpr std::size_t kFrom = std::size_t{32} << 20;

    // Gives pages back each time the pass has gone step bytes further.
    explicit PagesBehind(std::size_t step) : step_(step) {}

    // The pass reads image at offset at next. An offset before the last one begins a later
    // pass, from the text's start again.
    void reach(files::FileImage& image, std::size_t at) {
        if (image.size() < kFrom) return;
        if (at < from_) {
            from_ = at;
        } else if (at - from_ >= step_) {
            image.release_pages_between(from_, at);
            from_ = at;
        }
    }

private:
    std::size_t step_;
    std::size_t from_ = 0;   // the pages before it are given back
};

}  // namespace mirdan::search
