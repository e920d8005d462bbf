// Arbitrary bytes as an index, through every reader of index bytes: the scan, adding a
// sentence to the signature map and the association loader. They end, and stay in their tables.
#include <string>

#include "associations/association_loader.hpp"
#include "files/file.hpp"
#include "fuzz/fuzz_support.hpp"
#include "support/design_scan.hpp"

using mirdan::files::File;
using mirdan::files::FileKind;
using mirdan::files::FileMode;

using namespace mirdan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    fuzz::enter_scratch_directory();
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    fuzz::write_bytes("X.HSH", data);
    index::ScanState state;
    index::SignatureMap map{};

    File f;
    fuzz::check(f.open("X.HSH", FileMode::read, FileKind::binary), "open");
    // Look for the pairs the bytes themselves suggest, and for one that is surely absent.
    const unsigned char wanted[][2] = {
        {static_cast<unsigned char>(size > 1 ? bytes[0] : 'A'), static_cast<unsigned char>(size > 1 ? bytes[1] : 0x11)},
        {'Z', 0xFF}};
    for (auto& w : wanted) {
        f.seek(0);
        std::size_t calls = 0;
        while (index::scan_index(state, map, f, w[0], w[1]) >= 0) {
            fuzz::check(++calls <= size, "every hit moves the scan on");
        }
    }
    for (std::size_t p = 0; p <= size && p < 64; ++p) index::add_sentence_signatures(map, f, static_cast<std::int64_t>(p));

    File g;
    fuzz::check(g.open("X.HSH", FileMode::read, FileKind::binary), "reopen");
    index::SignatureMap associations{};
    associations::read_index_into_map(g, associations);
    fuzz::check(!g.is_open(), "the loader closes the index");
    return 0;
}
