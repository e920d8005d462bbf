// Writing the results index from the signature map, word by word through the association map.
#include "index/results_index.hpp"

#include "platform/file.hpp"
#include "platform/format.hpp"

namespace mirdan::index {

void write_results_index(Console& console, const SignatureMap& signatures,
                         const SignatureMap& associations, std::string_view name) {
    File out;
    if (!out.open(name, FileMode::write, FileKind::binary)) {
        print(console, "unable to open %.*s\n", static_cast<int>(name.size()), name.data());
        return;
    }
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
    out.put(0x00);
    for (int i = 0; i < 4; ++i) out.put(0xFF);
    if (!out.close()) {
        // A cut results index would hand a following cross search a partial list of words as
        // if it were the whole one; none at all is the honest state.
        remove_file(name);
        print(console, "unable to write %.*s\n", static_cast<int>(name.size()), name.data());
        console.pause();
    }
}

}  // namespace mirdan::index
