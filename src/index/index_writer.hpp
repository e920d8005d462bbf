// Writing a sentence index: sentence markers (0x00 and a 31-bit offset in 4 bytes), one pair
// per word that is not a stop word, and the end marker (0x00 FF FF FF FF).
#pragma once

#include <string>
#include <string_view>

#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "index/index_format.hpp"
#include "index/text_classifier.hpp"
#include "system/workers.hpp"

namespace mirdan::index {

struct IndexBuild {
    files::File index;           // reopened for binary reading at its start; closed on failure
    bool cut_at_limit = false;   // words past 2 GiB are left out: offsets have 31 bits
    bool write_failed = false;   // the index could not be written in full and has been removed
};

// Indexes text (open for reading in text mode) into index (an atomic file open for binary
// writing under index_name), commits it stamped with the text's modification time as opened,
// and hands back the index it wrote, open for binary reading at its start. Every pass reads
// the text from its first byte, and only the bytes it held when it was opened. The text is
// left open where indexing stopped. The index appears under its name whole or not at all: a
// failed write and a build ended by a signal (ProgramExit) both leave the old one as it was,
// and nothing beside it.
IndexBuild index_text_file(files::File& text, files::AtomicFile& index, std::string_view index_name);
// The two halves of it, for a build made ahead on one of workers (which then stops when they
// stop, and takes no signal): the index written into the atomic file, and, later, on the
// thread that decides, its commit.
IndexBuild write_text_index(files::File& text, files::AtomicFile& index, const system::Workers* on = nullptr);
// The time of text the index is given at its commit (stamped at once by a sync before it).
void stamp_text_index(const files::File& text, files::AtomicFile& index);
void commit_text_index(const files::File& text, files::AtomicFile& index, IndexBuild& build);
// The same pass into a file the caller created under index_name itself (the benchmarks and
// the tests of the pass do): closed when written, removed when a write failed.
IndexBuild index_text_file(files::File& text, files::File& index, std::string_view index_name);
// The same with the classifier named, so that the tests hold both to one expected index, and
// the limit of the offsets named, so that they can write the indexes that earlier versions,
// whose offsets ended at 16 MiB, wrote (kEarlierOffsetLimit).
IndexBuild index_text_file(files::File& text, files::File& index, std::string_view index_name,
                           ClassifierKind kind, std::int64_t offset_limit = kOffsetLimit);

// The same in slices of about slice_bytes cut at sentence ends, indexed by workers at once and
// joined: the builds of large texts go so. The index is the one the one pass writes, byte for
// byte, and the text is left where it leaves it.
IndexBuild index_text_file_in_slices(files::File& text, files::File& index, std::string_view index_name,
                                     ClassifierKind kind, std::int64_t offset_limit,
                                     std::size_t workers, std::size_t slice_bytes);

// An index carries its text's modification time as it was when the build opened it. A text
// whose time differs (edited, replaced, cut short or put back since) may hold other sentences
// than the index points at: it is built again, as a missing one is. Both files are compared
// as they were when opened, to the nanosecond the file system keeps.
inline bool is_stale(const files::File& index, const files::File& text) {
    return index.modified_at_open() != text.modified_at_open();
}

// What the user is told of a build, for the caller to show: "text past 2 gib not indexed in
// TEXT\n" when it was cut, "unable to write INDEX\n" when it failed; empty when all went well.
std::string build_notes(const IndexBuild& build, std::string_view text_name,
                        std::string_view index_name);

}  // namespace mirdan::index
