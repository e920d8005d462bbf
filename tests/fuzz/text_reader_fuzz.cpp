// Any bytes through the text-mode reader: the characters agree with the text-mode rules, and a
// seek to any position that tell() gave reads the same characters again.
#include <algorithm>
#include <string>
#include <vector>

#include "files/file.hpp"
#include "fuzz/fuzz_support.hpp"

using mirdan::files::File;
using mirdan::files::FileKind;
using mirdan::files::FileMode;

using namespace mirdan;

namespace {
// The rules on a string: CR LF -> LF, lone CR stays, 0x1A ends the text for good.
std::string model(std::string_view data, std::vector<std::int64_t>& positions) {
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        char c = data[i];
        if (c == 0x1A) break;
        positions.push_back(static_cast<std::int64_t>(i));
        if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    fuzz::enter_scratch_directory();
    // Repeat the input behind a filler so that it straddles the 64 KiB block boundary. The
    // reading starts a little before the input (the filler holds nothing but x): reading the
    // whole filler a character at a time made each input cost milliseconds.
    std::string data(reinterpret_cast<const char*>(bytes), size);
    std::string text = data;
    std::size_t start = 0;
    if (!data.empty()) {
        std::size_t filler = File::kBufferSize - data.size() / 2;
        text = std::string(filler, 'x') + data + data;
        start = filler - 64;
    }
    fuzz::write_bytes("t.txt", text);
    std::vector<std::int64_t> expected_positions;
    std::string expected = model(std::string_view(text).substr(start), expected_positions);
    for (std::int64_t& at : expected_positions) at += static_cast<std::int64_t>(start);

    File f;
    fuzz::check(f.open("t.txt", FileMode::read, FileKind::text), "open");
    fuzz::check(f.seek(static_cast<std::int64_t>(start)), "seek to the start");
    std::string got;
    std::vector<std::int64_t> positions;
    for (;;) {
        std::int64_t at = f.tell();
        int c = f.get();
        if (c < 0) break;
        positions.push_back(at);
        got.push_back(static_cast<char>(c));
    }
    fuzz::check(got == expected, "characters follow the text-mode rules");
    fuzz::check(positions == expected_positions, "tell() gives the offset on disk");
    fuzz::check(f.get() == -1, "the end stays the end");

    // Seek back (so that a buffer must be dropped when the read crossed the block boundary)
    // to about 64 positions spread over what was read, and reread from each.
    std::size_t step = positions.size() / 64 + 1;
    for (std::size_t k = positions.size(); k > 0; k -= std::min(k, step)) {
        std::size_t i = k - 1;
        fuzz::check(f.seek(positions[i]), "seek");
        for (std::size_t j = i; j < positions.size() && j < i + 8; ++j) {
            fuzz::check(f.get() == static_cast<unsigned char>(expected[j]), "seek then read");
        }
    }
    return 0;
}
