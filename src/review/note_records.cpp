// The field readers of the note file: blanks, a run of non-blanks, hexadecimal numbers with
// an optional 0x prefix. A character that does not belong to a field is put back by seeking.
#include "review/note_records.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "base/format.hpp"
#include "base/white_space.hpp"

namespace mirdan::review {

using base::FileName;
using base::LineBuilder;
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


// Writes value as "%lx" gives it, lower-case digits and no leading zeros, at out; returns the
// end of the digits.
char* put_hex(char* out, unsigned long value) {
    const int digits = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
    char* at = out + digits;
    do {
        *--at = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0);
    return out + digits;
}

}  // namespace

std::size_t stored_reference_record(char* out, std::string_view name, std::int32_t position,
                                    unsigned char signature) {
    // A blank, the name, a blank, up to 16 digits, a blank, 2 digits, a blank, CR LF.
    char* at = out;
    *at++ = ' ';
    if (!name.empty()) std::memcpy(at, name.data(), name.size());
    at += name.size();
    *at++ = ' ';
    at = put_hex(at, static_cast<unsigned long>(position));
    *at++ = ' ';
    at = put_hex(at, signature);
    std::memcpy(at, " \r\n", 3);
    at += 3;
    return static_cast<std::size_t>(at - out);
}

void write_reference_record(File& note, std::string_view name, std::int32_t position,
                            unsigned char signature) {
    // Built whole with its line end as stored, CR LF, and written as it is: once per hit, so
    // neither a format nor a search for line feeds. A name holds no line feed (no blank at
    // all); one too long for the line on the stack takes the general way, whole.
    if (name.size() > kStoredRecordName) {
        std::string line(name.size() + 32, '\0');
        note.write(LineBuilder(line.data(), line.size())
                       .text(" ")
                       .text(name)
                       .text(" ")
                       .hex(static_cast<unsigned long>(position))
                       .text(" ")
                       .hex(signature)
                       .text(" \n")
                       .view());
        return;
    }
    char line[kStoredRecordMost];
    note.write_stored(std::string_view(line, stored_reference_record(line, name, position, signature)));
}

namespace {

// The fields of one line, as read_reference_record reads them from a file.
struct LineFields {
    std::string_view rest;
    void skip_blanks() {
        while (!rest.empty() && is_white_space(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    }
    bool name(FileName& name) {
        skip_blanks();
        std::size_t n = 0;
        while (n < rest.size() && !is_white_space(static_cast<unsigned char>(rest[n]))) ++n;
        name.assign(rest.substr(0, std::min(n, FileName::kCapacity)));   // the rest of a long name is dropped
        rest.remove_prefix(n);
        return n > 0;
    }
    bool hex(std::uint32_t& value) {
        skip_blanks();
        value = 0;
        int digits = 0;
        if (!rest.empty() && rest.front() == '0') {
            ++digits;
            rest.remove_prefix(1);
            if (!rest.empty() && (rest.front() == 'x' || rest.front() == 'X')) rest.remove_prefix(1);
        }
        for (int d; !rest.empty() && (d = hex_digit(static_cast<unsigned char>(rest.front()))) >= 0;
             rest.remove_prefix(1)) {
            value = value * 16u + static_cast<std::uint32_t>(d);
            ++digits;
        }
        return digits > 0;
    }
};

}  // namespace

LineRead read_reference_line(File& note, ReferenceRecord& record) {
    // No record is longer than this; a longer line is none.
    constexpr std::size_t kLongestLine = 1024;
    char line[kLongestLine];
    bool stopped = false;
    std::size_t n = note.get_until(line, sizeof line, '\n', &stopped);
    if (n == 0 && !stopped) return LineRead::end;
    if (n == sizeof line && !stopped) {
        while (note.get_until(line, sizeof line, '\n', &stopped) == sizeof line && !stopped) {
        }
        return LineRead::other;
    }
    LineFields fields{std::string_view(line, n)};
    std::uint32_t position = 0;
    std::uint32_t signature = 0;
    if (!fields.name(record.name) || !fields.hex(position) || !fields.hex(signature)) return LineRead::other;
    fields.skip_blanks();
    if (!fields.rest.empty()) return LineRead::other;
    record.position = static_cast<std::int32_t>(position);
    record.signature = static_cast<std::uint16_t>(signature);
    return LineRead::record;
}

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
