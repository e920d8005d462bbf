// A text opened for a command, with its sentence index as the menu's searches have it: the
// stored one when it may be trusted for the text as it is now, else one built and stored beside
// the text; where none can be stored, one built in memory for this run alone.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/file.hpp"
#include "files/file_image.hpp"

namespace mirdan::command_line {

enum class IndexSource { kept, built, in_memory };
// Whether an index that cannot be stored may be kept in memory (a search), or is a failure
// (the index command).
enum class Unstored { in_memory, failure };

class IndexedText {
public:
    // Opens the text at path and finds or builds its index; false with the reason when the
    // text cannot be read, or its index can be neither stored nor (as allowed) kept in memory.
    bool open(std::string_view path, Unstored unstored, std::string& reason);

    IndexSource source() const { return source_; }
    // True when the index leaves out the text past what a sentence offset can record.
    bool cut_at_limit() const { return cut_at_limit_; }
    std::span<const unsigned char> index_bytes() const;
    // The text's bytes as stored, taken at the first call.
    std::span<const unsigned char> text_bytes();
    // Gives back the memory of the index once it has been walked, and of the text's pages
    // before offset once nothing before it is read again; the bytes stay readable.
    void release_index();
    void release_text_before(std::size_t offset) { text_image_.release_pages_before(offset); }
    // Whether the text's image still holds the file's bytes (nothing cut it short beneath).
    bool text_intact() const { return text_image_.intact(); }
    files::File& text() { return text_; }

private:
    files::File text_;
    files::File index_;
    files::FileImage index_image_;
    files::FileImage text_image_;
    bool text_taken_ = false;
    IndexSource source_ = IndexSource::kept;
    bool cut_at_limit_ = false;
};

// What a stored index is worth for a text, without building one: usable, missing, or there
// but not to be trusted (stale, or its name shared with another text of the folder).
enum class StoredIndex { usable, missing, untrusted };
// False with the reason when the text cannot be read.
bool stored_index_state(std::string_view path, StoredIndex& state, std::string& reason);

}  // namespace mirdan::command_line
