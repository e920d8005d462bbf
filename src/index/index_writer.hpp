// Writing a sentence index: sentence markers (0x00 and a 24-bit offset in 4 bytes), one pair
// per word that is not a stop word, and the end marker (0x00 FF FF FF FF).
#pragma once

#include <string>
#include <string_view>

#include "index/text_classifier.hpp"
#include "platform/file.hpp"

namespace mirdan::index {

struct IndexBuild {
    File index;                  // reopened for binary reading at its start; closed on failure
    bool cut_at_limit = false;   // the sentences from 16 MiB on are left out: offsets have 24 bits
    bool write_failed = false;   // the index could not be written in full and has been removed
};

// Indexes text (open for reading in text mode at its start) into index (newly created for
// binary writing, named index_name), closes the index and hands it back reopened for binary
// reading at its start. The text is left open at its end (or where indexing stopped).
IndexBuild index_text_file(File& text, File& index, std::string_view index_name);
// The same with the classifier named, so that the tests hold both to one expected index.
IndexBuild index_text_file(File& text, File& index, std::string_view index_name,
                           ClassifierKind kind);

// What the user is told of a build, for the caller to show: "text past 16 mib not indexed in
// TEXT\n" when it was cut, "unable to write INDEX\n" when it failed; empty when all went well.
std::string build_notes(const IndexBuild& build, std::string_view text_name,
                        std::string_view index_name);

}  // namespace mirdan::index
