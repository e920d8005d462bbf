// Writing the results index from the signature map, word by word through the association map.
#include "index/results_index.hpp"

#include "files/atomic_file.hpp"
#include "files/file.hpp"
#include "index/index_format.hpp"

namespace mirdan::index {

using files::AtomicFile;
using files::File;
using files::FileKind;
using files::remove_file;

ResultsIndexOutcome write_results_index(const SignatureMap& signatures,
                                        const SignatureMap& associations, std::string_view name) {
    // Written whole or not at all: a search killed while it writes leaves the results index of
    // the search before, never a part of this one.
    AtomicFile written;
    if (!written.open(name, FileKind::binary)) return ResultsIndexOutcome::uncreatable;
    File& out = written.file();
    for (unsigned row = 0; row < 32; ++row) {
        for (unsigned column = 0; column < 16; ++column) {
            std::size_t at = row * 16 + column;
            // A non-zero association word lets every collected bit of the same word through.
            if (associations[at] == 0) continue;
            unsigned v = signatures[at];
            // Length nibbles 0 to 2 (words of one or two letters, or of 16 to 18) never go out.
            for (unsigned k = 3; k < 16; ++k) {
                if ((1u << k) > v) break;
                if ((v >> k) & 1u) {
                    out.put(static_cast<unsigned char>(0x40 + row));
                    out.put(static_cast<unsigned char>((column << 4) | k));
                }
            }
        }
    }
    write_marker(out, kEndOffset);
    if (!written.commit()) {
        // The results index of the search before would stand for this one: none is honest.
        remove_file(name);
        return ResultsIndexOutcome::write_failed;
    }
    return ResultsIndexOutcome::written;
}

}  // namespace mirdan::index
