// A listed file opened for a search, and the hits it hands the sink.
#include "search/listed_file.hpp"

#include "search/search_io.hpp"

namespace mirdan::search {

using base::ExitStatus;
using files::File;
using files::FileImage;
using terminal::Console;

// Members initialise in declaration order, which matters here: the index is opened from the
// already open text_, and its image is then taken from index_.
ListedFile::ListedFile(Console& console, const SearchState& state, std::string_view listed,
                       ExitStatus unopened, const File& result, const File& note)
    : listed_(listed), text_(open_listed_file(console, listed, unopened)),
      index_(open_sentence_index(console, text_, listed, state.names)),
      index_image_(FileImage::of(index_, files::Reading::whole)),
      text_from_image_(!text_.same_file(result) && !text_.same_file(note)) {}

std::span<const unsigned char> ListedFile::text_bytes() {
    if (!text_taken_ && text_from_image_) {
        text_image_ = FileImage::of(text_, files::Reading::whole);
        text_bytes_ = text_image_.bytes();
    }
    text_taken_ = true;
    return text_bytes_;
}

Hit ListedFile::hit(std::string_view record_name, std::int32_t position, index::Signature pair) {
    Hit hit{listed_, record_name, &text_, position, pair};
    // Called for its effect, not its result: the text's image has to be taken before intact() is
    // asked about it.
    text_bytes();
    // The hit borrows the address of text_bytes_, so it must not outlive this object; with image
    // left null, the sentence is read through text_.
    if (text_from_image_ && text_image_.intact()) hit.image = &text_bytes_;
    return hit;
}

}  // namespace mirdan::search
