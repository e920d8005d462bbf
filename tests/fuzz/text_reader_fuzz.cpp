// Any bytes through the text-mode reader: the characters agree with the text-mode rules, and a
// seek to any position that tell() gave reads the same characters again.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/file.hpp"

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
    // Repeat the input so that it straddles the 64 KiB block boundary.
    std::string data(reinterpret_cast<const char*>(bytes), size);
    std::string text = data;
    if (!data.empty()) {
        std::size_t target = File::kBufferSize - data.size() / 2;
        std::string filler(target, 'x');
        text = filler + data + data;
    }
    fuzz::write_bytes("t.txt", text);
    std::vector<std::int64_t> expected_positions;
    std::string expected = model(text, expected_positions);

    File f;
    fuzz::check(f.open("t.txt", FileMode::read, FileKind::text), "open");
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

    // Seek back (so that a buffer must be dropped) to a spread of positions over the whole
    // file and to positions close together in the fuzzed bytes, and reread from each. A seek
    // to every position would reread a block for each, a thousand times slower.
    std::vector<std::size_t> chosen;
    std::size_t spread = positions.size() / 16 + 1;
    for (std::size_t i = 0; i < positions.size(); i += spread) chosen.push_back(i);
    std::size_t fuzzed = std::min(positions.size(), 2 * size + 1);
    std::size_t close = fuzzed / 48 + 1;
    for (std::size_t i = positions.size() - fuzzed; i < positions.size(); i += close) chosen.push_back(i);
    std::sort(chosen.begin(), chosen.end(), std::greater<>());
    for (std::size_t i : chosen) {
        fuzz::check(f.seek(positions[i]), "seek");
        for (std::size_t j = i; j < positions.size() && j < i + 8; ++j) {
            fuzz::check(f.get() == static_cast<unsigned char>(expected[j]), "seek then read");
        }
    }
    return 0;
}
