/*
 * Opens a text together with its sentence index and lends out the bytes of both. A stored index
 * that is still usable is taken first; otherwise one is built, on disk or, if the caller allows
 * it, in memory. open has to succeed before the bytes are asked for, and text_bytes has to run
 * once on the opening thread before a worker calls it. stored_index_state only looks and builds
 * nothing.
 */
#include "command_line/indexed_text.hpp"

#include <cerrno>
#include <cstring>

#include "index/index_format.hpp"
#include "index/index_name.hpp"
#include "index/sentence_index.hpp"

namespace mirdan::command_line {

using files::File;
using files::FileImage;
using files::FileKind;
using files::FileMode;
using files::Reading;

namespace {

bool open_text(File& text, std::string_view path, std::string& reason) {
    errno = 0;
    if (text.open(path, FileMode::read, FileKind::text)) return true;
    reason = errno != 0 ? std::strerror(errno) : "not a regular file";
    return false;
}

// A text of exactly the limit still fits; one byte more is past it.
bool past_limit(const File& text) { return text.size_at_open() > index::kOffsetLimit; }

}  // namespace

bool IndexedText::open(std::string_view path, Unstored unstored, std::string& reason) {
    if (!open_text(text_, path, reason)) return false;
    if (index::is_own_index_name(path)) {
        reason = "an index name, not a text";
        return false;
    }
    index::SentenceIndex sentence_index(path);
    index_ = sentence_index.stored(text_);
    if (index_.is_open()) {
        source_ = IndexSource::kept;
        // A stored index was built in an earlier run, so the cut is worked out again from the
        // text's size; a fresh build reports it itself.
        cut_at_limit_ = past_limit(text_);
    } else if (sentence_index.create()) {
        // Where the folder takes no index, the search builds one in memory; for the index
        // command that is a failure, and nothing is built.
        if (!(sentence_index.kept_in_memory() && unstored == Unstored::failure)) {
            index::IndexBuild build = sentence_index.build(
                text_, unstored == Unstored::failure ? index::Keeping::on_disk_only : index::Keeping::in_memory_if_need_be);
            index_ = std::move(build.index);
            cut_at_limit_ = build.cut_at_limit;
        }
        source_ = sentence_index.kept_in_memory() ? IndexSource::in_memory : IndexSource::built;
    }
    // Every way of getting an index meets here: if none left index_ open, the caller gets one
    // reason that names the index file.
    if (index_.is_open()) {
        index_image_ = FileImage::of(index_, Reading::whole);
        return true;
    }
    reason = "its index " + std::string(sentence_index.name().view()) + " cannot be written";
    return false;
}

std::span<const unsigned char> IndexedText::index_bytes() const {
    return index_image_.bytes();
}

void IndexedText::release_index() {
    if (source_ == IndexSource::in_memory) return;   // in memory it has no file to come back from
    index_image_.release_pages();
}

std::span<const unsigned char> IndexedText::text_bytes() {
    // Taken once, by the thread that opened the text; a worker only reads it.
    if (!text_taken_) {
        text_image_ = FileImage::of(text_, Reading::whole);
        text_taken_ = true;
    }
    return text_image_.bytes();
}

bool stored_index_state(std::string_view path, StoredIndex& state, std::string& reason) {
    File text;
    if (!open_text(text, path, reason)) return false;
    index::SentenceIndex sentence_index(path);
    if (sentence_index.stored(text).is_open()) {
        state = StoredIndex::usable;
    } else {
        // stored gives no open file both when there is none and when it is not accepted, so
        // looking for the name tells the two apart.
        state = files::find_file(sentence_index.name().view()).empty() ? StoredIndex::missing
                                                                        : StoredIndex::untrusted;
    }
    return true;
}

}  // namespace mirdan::command_line
