// Writing a sentence index: sentence markers (0x00 and a 24-bit offset in 4 bytes), one pair
// per word that is not a stop word, and the end marker (0x00 FF FF FF FF).
#pragma once

#include <string>
#include <string_view>

#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "index/text_classifier.hpp"

namespace mirdan::index {

struct IndexBuild {
    files::File index;           // reopened for binary reading at its start; closed on failure
    bool cut_at_limit = false;   // the sentences from 16 MiB on are left out: offsets have 24 bits
    bool write_failed = false;   // the index could not be written in full and has been removed
};

// Indexes text (open for reading in text mode at its start) into index (an atomic file open
// for binary writing under index_name), commits it and hands it back reopened for binary
// reading at its start. Only the bytes the text held when it was opened are read. The text is
// left open where indexing stopped. The index appears under its name whole or not at all: a
// failed write removes the old one too, and a build ended by a signal (ProgramExit) leaves the
// old one as it was; neither leaves anything beside it.
IndexBuild index_text_file(files::File& text, files::AtomicFile& index,
                           std::string_view index_name);
// The same pass into a file the caller created under index_name itself (the benchmarks and
// the tests of the pass do): closed when written, removed when a write failed.
IndexBuild index_text_file(files::File& text, files::File& index, std::string_view index_name);
// The same with the classifier named, so that the tests hold both to one expected index.
IndexBuild index_text_file(files::File& text, files::File& index, std::string_view index_name,
                           ClassifierKind kind);

// An index older than its text (edited, replaced or cut short since the index was built) points
// at sentences the text no longer has: it is built again, as a missing one is. An index as new
// as its text or newer is used. Both files are compared as they were when opened.
inline bool is_stale(const files::File& index, const files::File& text) {
    return index.modified_at_open() < text.modified_at_open();
}

// What the user is told of a build, for the caller to show: "text past 16 mib not indexed in
// TEXT\n" when it was cut, "unable to write INDEX\n" when it failed; empty when all went well.
std::string build_notes(const IndexBuild& build, std::string_view text_name,
                        std::string_view index_name);

}  // namespace mirdan::index
