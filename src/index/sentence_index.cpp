// Finding a text's stored index, building it, and the files of a folder that share its name.
#include "index/sentence_index.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/format.hpp"
#include "base/file_names.hpp"
#include "base/white_space.hpp"
#include "files/directory.hpp"
#include "files/file_image.hpp"
#include "index/index_coverage.hpp"
#include "index/index_format.hpp"

namespace mirdan::index {

using base::format;
using base::last_part;
using base::same_in_any_case;
using base::shown_name;
using files::File;
using files::FileImage;
using files::FileKind;
using files::FileMode;
using files::FolderListing;
using files::directory_names;
using files::folder_of;

SentenceIndex::SentenceIndex(std::string_view text_name, Sharing sharing)
    : text_name_(text_name), name_(index_name(text_name)), sharing_(sharing) {}

File SentenceIndex::stored(const File& text) { return stored(text, folder()); }

File SentenceIndex::stored(const File& text, const FolderListing& listing) {
    File index;
    // The index under the name the folder has for it, matched in any case; none when the
    // folder has no such name.
    const std::string found = listing.find(name_.view());
    if (found.empty() || !index.open(found, FileMode::read, FileKind::binary) ||
        is_stale(index, text) || !sharers_in(listing).empty() || cut_by_earlier_version(index, text)) {
        index.close();
    }
    return index;
}

bool SentenceIndex::cut_by_earlier_version(const File& index, const File& text) {
    // Only a text of 16 MiB or more can have had its index cut.
    if (text.size_at_open() < kEarlierOffsetLimit) return false;
    const FileImage image = FileImage::of(index, files::Reading::in_steps);
    return index::cut_by_earlier_version(image.bytes(), text);
}

std::string SentenceIndex::stored_notes(const File& text, const File& index) {
    if (text.size_at_open() < kOffsetLimit) return {};
    const FileImage image = FileImage::of(index, files::Reading::in_steps);
    if (!text_past_limit(image.bytes(), text)) return {};
    IndexBuild cut;
    cut.cut_at_limit = true;
    return build_notes(cut, text_name_, name_.view());
}

File SentenceIndex::stored_as_it_stands() const {
    File index;
    index.open(name_.view(), FileMode::read, FileKind::binary);
    return index;
}

namespace {

// The failures that say no index can be kept in the folder at all (a read-only folder or
// mount, no rights to write there, no room): the index is then built in memory for the run.
bool leaves_no_room_for_an_index(int error) {
    return error == EROFS || error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

}  // namespace

bool SentenceIndex::create() {
    // A text that is its own index name would be written over by its index.
    if (is_own_index_name(text_name_)) return false;
    if (!temporary_.open(name_.view(), FileKind::binary, folder())) {
        const int error = errno;
        if (!leaves_no_room_for_an_index(error) || !temporary_.open_in_memory(name_.view(), FileKind::binary)) {
            return false;
        }
        kept_in_memory_ = error;
        return true;
    }
    // A rename lost in a power cut leaves the old index, which is rebuilt when it is stale,
    // or none, which is built: the folder need not be synced for it.
    temporary_.rename_may_be_lost();
    return true;
}

IndexBuild SentenceIndex::build(File& text, Keeping keeping) {
    IndexBuild build = index_text_file(text, temporary_, name_.view());
    if (keeping == Keeping::on_disk_only) return build;
    // A disk that filled up under the build: the same build in memory, so that the search
    // still finds every hit. The old index stays as it was.
    if (build.write_failed && kept_in_memory_ == 0 && leaves_no_room_for_an_index(temporary_.error()) &&
        temporary_.open_in_memory(name_.view(), FileKind::binary)) {
        kept_in_memory_ = temporary_.error() != 0 ? temporary_.error() : ENOSPC;
        build = index_text_file(text, temporary_, name_.view());
    }
    return build;
}

IndexBuild SentenceIndex::write(File& text, const system::Workers& on) {
    IndexBuild build = write_text_index(text, temporary_, &on);
    stamp_text_index(text, temporary_);
    temporary_.sync_before_commit();
    return build;
}

File SentenceIndex::written() {
    File index;
    File& temporary = temporary_.file();
    if (temporary.is_open() && temporary.flush()) index.open(temporary.name(), FileMode::read, FileKind::binary);
    return index;
}

void SentenceIndex::commit(const File& text, IndexBuild& build) {
    commit_text_index(text, temporary_, build);
}

std::string SentenceIndex::notes(const IndexBuild& build) {
    std::string notes;
    std::vector<std::string> others = sharers();
    if (!others.empty()) {
        // The names come from the folder: their control bytes are shown, never sent.
        std::string names = shown_name(last_part(text_name_));
        for (const std::string& other : others) names += ", " + shown_name(other);
        notes += format("index %s is shared by %s: built for %s\n", shown_name(name_.view()).c_str(),
                        names.c_str(), shown_name(text_name_).c_str());
    }
    if (kept_in_memory_ != 0) {
        notes += format("index of %s kept in memory: %s\n", shown_name(text_name_).c_str(),
                        std::strerror(kept_in_memory_));
    }
    return notes + build_notes(build, text_name_, name_.view());
}

const FolderListing& SentenceIndex::folder() {
    if (!folder_) folder_.emplace(folder_of(name_.view()));
    return *folder_;
}

std::vector<std::string> SentenceIndex::sharers() { return sharers_in(folder()); }

std::vector<std::string> SentenceIndex::sharers_in(const FolderListing& listing) const {
    const std::string_view text = last_part(text_name_);
    const std::string_view index = last_part(name_.view());
    std::vector<std::string> others;
    if (sharing_ == Sharing::ignored) return others;
    for (const std::string& entry : listing.names()) {
        if (entry.ends_with('/') || same_in_any_case(entry, text) || same_in_any_case(entry, index) ||
            files::is_temporary_name(entry)) {
            continue;   // folders, the text itself, its index, and writers' temporaries
        }
        if (same_in_any_case(last_part(index_name(entry).view()), index)) others.push_back(entry);
    }
    std::ranges::sort(others);
    return others;
}

}  // namespace mirdan::index
