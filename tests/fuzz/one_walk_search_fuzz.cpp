// Random indexes, texts, words and keys through the one-walk searches and the design-order
// searches they replace: every console byte, every file, the exit, the signature map, the ring
// and the known count must agree.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/program_exit.hpp"
#include "fuzz/fuzz_console.hpp"
#include "fuzz/fuzz_support.hpp"
#include "search/cross_search.hpp"
#include "search/design_order_search.hpp"
#include "search/word_search.hpp"

using mirdan::base::EndOfInput;
using mirdan::base::ProgramExit;

using namespace mirdan;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    std::string trace;   // console bytes and how each search ended
    std::vector<std::pair<std::string, std::string>> files;
    index::SignatureMap map{};
    std::array<std::int32_t, 16> ring{};
    int ring_position = 0;
    int known = 0;
};

// The input: a control byte, then sections split at "\xff\xfe": the words (blank-separated),
// the keys, then the bytes of texts and indexes of up to three files, alternately.
std::vector<std::string> sections(std::string_view data) {
    std::vector<std::string> out;
    for (;;) {
        std::size_t cut = data.find("\xff\xfe");
        out.emplace_back(data.substr(0, cut));
        if (cut == std::string_view::npos) break;
        data.remove_prefix(cut + 2);
    }
    return out;
}

Outcome run(bool one_walk, const std::string& directory, unsigned control,
            const std::vector<std::string>& parts) {
    fs::create_directory(directory);
    fs::current_path(directory);
    const char* kTexts[] = {"A.TXT", "B.TXT", "C.TXT"};
    const char* kIndexes[] = {"A.HSH", "B.HSH", "C.HSH"};
    search::SearchState state;
    index::SignatureMap associations;
    index::fill_map_words(associations.data(), associations.size(), 0xFFFF);
    std::size_t files = 0;
    for (std::size_t i = 2; i < parts.size() && files < 3; i += 2, ++files) {
        fuzz::write_bytes(kTexts[files], parts[i]);
        // Present unless the control byte asks for the index to be built.
        if (i + 1 < parts.size() && !((control >> files) & 1)) {
            fuzz::write_bytes(kIndexes[files], parts[i + 1]);
            // Stamped as a build of its text is, so that both runs search this index rather
            // than one of them rebuilding it when the two writes fell in different ticks.
            fs::last_write_time(kIndexes[files], fs::last_write_time(kTexts[files]));
        }
        state.files[static_cast<std::size_t>(state.file_count++)].assign(kTexts[files]);
    }
    if (control & 8) {   // one file listed twice
        state.files[static_cast<std::size_t>(state.file_count++)].assign("A.TXT");
    }
    const std::string all_words = parts.empty() ? std::string() : parts[0];
    std::string_view words = all_words;
    while (!words.empty() && state.word_count < search::SearchState::kListCapacity) {
        std::size_t blank = words.find(' ');
        std::string_view w = words.substr(0, std::min<std::size_t>(blank, 19));
        if (!w.empty() && w.find('\0') == std::string_view::npos) {
            state.words[static_cast<std::size_t>(state.word_count++)].assign(w);
        }
        if (blank == std::string_view::npos) break;
        words.remove_prefix(blank + 1);
    }
    if (control & 16) state.review_mode = search::ReviewMode::automatic;
    std::string keys = parts.size() > 1 ? parts[1] : "";

    Outcome out;
    // A word search, then a cross search of the results, then one with B.TXT as cross file.
    for (int step = 0; step < 3; ++step) {
        std::string input = step == 2 ? "B.TXT\n" + keys : keys;
        fuzz::FuzzConsole console(input);
        if (step == 1) {
            state.use_results = true;
            state.names.cross_index.assign(search::kResultsIndexName);
        }
        std::string status = "done";
        try {
            if (step == 0) (one_walk ? search::word_search : search::design_order::word_search)(console, state, associations);
            else (one_walk ? search::cross_search : search::design_order::cross_search)(console, state, associations);
        } catch (const ProgramExit& e) {
            status = "exit " + std::to_string(e.status());
        } catch (const EndOfInput&) {
            status = "end of input";
        }
        console.flush();
        out.trace += console.output + "|" + status + "|";
    }
    for (const auto& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        out.files.emplace_back(name, fuzz::read_bytes(name));
    }
    std::sort(out.files.begin(), out.files.end());
    out.map = state.signature_map;
    out.ring = state.scan.ring;
    out.ring_position = state.scan.ring_position;
    out.known = state.known.count();
    fs::current_path("..");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    fuzz::enter_scratch_directory();
    std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    std::vector<std::string> parts = sections(data);
    Outcome before = run(false, "design", bytes[0], parts);
    Outcome after = run(true, "walk", bytes[0], parts);
    fuzz::check(before.trace == after.trace, "the same console bytes and ends");
    fuzz::check(before.files == after.files, "the same files");
    fuzz::check(before.map == after.map, "the same signature map");
    fuzz::check(before.ring == after.ring && before.ring_position == after.ring_position,
                "the same ring");
    fuzz::check(before.known == after.known, "the same known count");
    return 0;
}
