// A listed file opened for a search, and the hits it hands the sink.
#include "search/listed_file.hpp"

#include <optional>

#include "base/program_exit.hpp"
#include "search/search_io.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::search {

using base::ExitStatus;
using files::File;
using files::FileImage;
using terminal::Console;

namespace {

// The index of text as its turn opens it: built ahead and committed now, or stored or built as
// ever. A build made ahead is handed over as a build at the turn is: its notes said, and the
// search ended when it left no index.
File open_index(Console& console, File& text, std::string_view listed, const SearchState& state,
                BuildsAhead* ahead, int number) {
    std::optional<BuildsAhead::Built> built = ahead ? ahead->take(number, text) : std::nullopt;
    if (!built) return open_sentence_index(console, text, listed, state.names);
    terminal::write_text(console, built->sentence_index.notes(built->build));
    if (!built->build.index.is_open()) {
        if (!built->build.write_failed) {
            unable_to_open(console, built->sentence_index.name().view(), ExitStatus::index_uncreatable);
        }
        throw base::ProgramExit(ExitStatus::index_uncreatable);
    }
    return std::move(built->build.index);
}

}  // namespace

ListedFile::ListedFile(Console& console, const SearchState& state, std::string_view listed,
                       ExitStatus unopened, const File& result, const File& note, BuildsAhead* ahead,
                       int number)
    : listed_(listed), text_(open_listed_file(console, listed, unopened)),
      index_(open_index(console, text_, listed, state, ahead, number)),
      text_from_image_(!text_.same_file(result) && !text_.same_file(note)) {}

FileImage& ListedFile::index_image() {
    if (!index_mapped_) index_image_ = FileImage::of(index_, files::Reading::whole);
    index_mapped_ = true;
    return index_image_;
}

std::span<const unsigned char> ListedFile::text_bytes() {
    if (!text_taken_ && text_from_image_) {
        text_image_ = FileImage::of(text_, files::Reading::whole);
        text_bytes_ = text_image_.bytes();
    }
    text_taken_ = true;
    return text_bytes_;
}

void ListedFile::read_sentence(std::int32_t position, SentenceBuffer& sentence) {
    text_bytes();
    if (text_from_image_ && text_image_.intact()) {
        // A text cut short beneath its image reads zeros where its bytes were: the sentence is
        // then read from the text as it is now, as the stream alone would read it.
        behind_.reach(text_image_, static_cast<std::size_t>(position));
        const std::uint64_t faults = FileImage::faults();
        search::read_sentence(text_bytes_, position, sentence);
        if (FileImage::faults() == faults) return;
    }
    search::read_sentence(text_, position, sentence);
}

Hit ListedFile::hit(std::string_view record_name, std::int32_t position, index::Signature pair,
                    const SentenceBuffer& sentence) {
    return {listed_, record_name, &text_, position, pair, sentence.view(), sentence.ends_at_period};
}

}  // namespace mirdan::search
