// Random texts through the index writer with each classifier: the two indexes must be the
// same bytes, and the classifiers must agree on every 64-byte chunk of the text.
#include <string>

#include "files/file.hpp"
#include "fuzz/fuzz_support.hpp"
#include "index/index_writer.hpp"
#include "index/text_classifier.hpp"

using mirdan::files::File;
using mirdan::files::FileKind;
using mirdan::files::FileMode;

using namespace mirdan;

namespace {

// Both kinds write the same T.HSH, so the bytes are returned as a string that outlives the next
// build.
std::string index_with(index::ClassifierKind kind) {
    File in;
    File out;
    fuzz::check(in.open("T.TXT", FileMode::read, FileKind::text), "open text");
    fuzz::check(out.open("T.HSH", FileMode::write, FileKind::binary), "create index");
    index::IndexBuild build = index::index_text_file(in, out, "T.HSH", kind);
    fuzz::check(build.index.is_open(), "index reopened");
    // Closed before the file is read by name and before another call creates it again.
    build.index.close();
    return fuzz::read_bytes("T.HSH");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Without AVX2 there is no second classifier to compare with.
    if (!index::avx2_available()) return 0;
    // Whole chunks only; a shorter tail is compared through the indexes below.
    for (std::size_t at = 0; at + 64 <= size; at += 64) {
        index::TextChunk portable;
        index::TextChunk avx2;
        // Keeps the low eight bits, so it runs 0, 64, 128, 192 and back to 0 at 256. Both
        // classifiers must get the same value for their sums to be comparable.
        auto carried = static_cast<std::uint8_t>(at);
        index::classifier(index::ClassifierKind::portable)(bytes + at, carried, portable);
        index::classifier(index::ClassifierKind::avx2)(bytes + at, carried, avx2);
        fuzz::check(portable.letters == avx2.letters && portable.sums == avx2.sums,
                    "the classifiers agree");
    }
    fuzz::enter_scratch_directory();
    fuzz::write_bytes("T.TXT", std::string_view(reinterpret_cast<const char*>(bytes), size));
    // The two calls may run in either order, as each opens the text afresh and writes its own
    // index.
    fuzz::check(index_with(index::ClassifierKind::portable) == index_with(index::ClassifierKind::avx2),
                "the same index");
    return 0;
}
