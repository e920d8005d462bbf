// Arbitrary bytes as a note file through the reference record reader: it ends, and a name
// never grows past its entry.
#include "files/file.hpp"
#include "fuzz/fuzz_support.hpp"
#include "review/note_records.hpp"

using mirdan::files::File;
using mirdan::files::FileKind;
using mirdan::files::FileMode;

using namespace mirdan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    fuzz::enter_scratch_directory();
    fuzz::write_bytes("NOTES", std::string_view(reinterpret_cast<const char*>(bytes), size));
    File note;
    fuzz::check(note.open("NOTES", FileMode::read, FileKind::text), "open");
    review::ReferenceRecord record;
    std::size_t records = 0;
    while (review::read_reference_record(note, record)) {
        fuzz::check(record.name.size() <= base::FileName::kCapacity, "name fits its entry");
        fuzz::check(++records <= size, "every record consumes input");
    }
    return 0;
}
