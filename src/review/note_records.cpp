// The field readers of the note file: blanks, a run of non-blanks, hexadecimal numbers with
// an optional 0x prefix. A character that does not belong to a field is put back by seeking.
#include "review/note_records.hpp"

#include <string_view>

#include "base/words.hpp"

namespace mirdan::review {

using base::FileName;
using base::is_white_space;
using files::File;

namespace {

int hex_digit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one character; a character the caller does not take is put back with unget.
struct Cursor {
    File& file;
    std::int64_t at = 0;
    int next() {
        at = file.tell();
        return file.get();
    }
    void unget(int c) {
        if (c >= 0) file.seek(at);
    }
};

void skip_blanks(Cursor& in) {
    int c;
    do c = in.next();
    while (is_white_space(c));
    in.unget(c);
}

bool read_name(Cursor& in, FileName& name) {
    skip_blanks(in);
    char kept[FileName::kCapacity];
    std::size_t n = 0;
    int c = in.next();
    for (; c >= 0 && !is_white_space(c); c = in.next()) {
        if (n < sizeof kept) kept[n++] = static_cast<char>(c);   // the rest of a long name is dropped
    }
    in.unget(c);
    name.assign(std::string_view(kept, n));
    return n > 0;
}

// As a C "%x" conversion: blanks, "0x" or "0X" after a leading 0, then hexadecimal digits;
// the value wraps at 32 bits.
bool read_hex(Cursor& in, std::uint32_t& value) {
    skip_blanks(in);
    value = 0;
    int digits = 0;
    int c = in.next();
    if (c == '0') {
        ++digits;
        c = in.next();
        if (c == 'x' || c == 'X') c = in.next();
    }
    for (int d; (d = hex_digit(c)) >= 0; c = in.next()) {
        value = value * 16u + static_cast<std::uint32_t>(d);
        ++digits;
    }
    in.unget(c);
    return digits > 0;
}

}  // namespace

bool read_reference_record(File& note, ReferenceRecord& record) {
    Cursor in{note};
    std::uint32_t position = 0;
    std::uint32_t signature = 0;
    if (!read_name(in, record.name)) return false;
    if (!read_hex(in, position)) return false;
    if (!read_hex(in, signature)) return false;
    record.position = static_cast<std::int32_t>(position);
    record.signature = static_cast<std::uint16_t>(signature);
    return true;
}

}  // namespace mirdan::review
