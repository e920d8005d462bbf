// One listed file as a search reads it: the text, its sentence index (stored or built) and
// the images of both. Opening it ends the program when the text or its index cannot be had.
#pragma once

#include <span>
#include <string_view>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/signature.hpp"
#include "search/builds_ahead.hpp"
#include "search/hit_sink.hpp"
#include "search/pages_behind.hpp"
#include "search/search_state.hpp"
#include "terminal/console.hpp"

namespace mirdan::search {

class ListedFile {
public:
    // Opens the text named listed (or ends the program with status) and its index; the text's
    // image is taken when first asked for, so that a search may give the index's pages back
    // before. result and note are the search's streams: a text that is one of them (LOOK.AT
    // listed) is read through its stream, which sees what has been written to it since.
    // When ahead holds a build of its index made ahead (listed is listed file number of the
    // search), the index is that build, committed now.
    ListedFile(terminal::Console& console, const SearchState& state, std::string_view listed,
               base::ExitStatus unopened, const files::File& result, const files::File& note,
               BuildsAhead* ahead = nullptr, int number = -1);

    std::string_view name() const { return listed_; }
    const files::File& index() const { return index_; }
    const files::File& text() const { return text_; }
    // The index's image, mapped when a walk first asks for it: a walk made ahead leaves the
    // turn nothing to map.
    files::FileImage& index_image();
    // Gives the index image's pages back; the bytes stay readable, read again when needed.
    void release_index_pages() { index_image_.release_pages(); }
    // The text's bytes, for prefetching: empty when the text is read through its stream.
    std::span<const unsigned char> text_bytes();

    // Reads the sentence at position (0 or more) into sentence. Once a read has met the text
    // cut short beneath its image, the rest of the file's sentences come from the text itself.
    // A pass reads its sentences in the order of the text: the image's pages it has left
    // behind are given back every 8 MiB (pages_behind.hpp).
    void read_sentence(std::int32_t position, SentenceBuffer& sentence);
    // A hit of this file at position, with the sentence read there, as the sink takes it:
    // record_name is the name written into the reference record.
    Hit hit(std::string_view record_name, std::int32_t position, index::Signature pair,
            const SentenceBuffer& sentence);

private:
    std::string_view listed_;
    files::File text_;
    files::File index_;
    files::FileImage index_image_;
    bool index_mapped_ = false;
    files::FileImage text_image_;
    std::span<const unsigned char> text_bytes_;
    bool text_from_image_ = false;
    bool text_taken_ = false;
    PagesBehind behind_{std::size_t{8} << 20};
};

}  // namespace mirdan::search
