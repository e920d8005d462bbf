// Loading associations files: open or build the sentence index, OR its pairs into the
// association map, extend the label. A failed load leaves map and label as they were.
#include "associations/association_loader.hpp"

#include <cstdint>

#include "index/index_name.hpp"
#include "index/index_writer.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"

namespace mirdan::associations {

namespace {

// Typed names may hold a directory, so they get the room of every other file name.
using TypedName = FixedText<50>;

void not_understood(Console& console) {
    console.write("ASSOCIATIONS not understood; please check files\n");
    for (int i = 0; i < 3; ++i) console.pause();
    console.discard_type_ahead();
}

void unable_to_open(Console& console, std::string_view name) {
    print(console, "unable to open %.*s\n", static_cast<int>(name.size()), name.data());
}

// The index of text_name, opened for binary reading at its start, or a closed file after the
// failure has been reported.
File open_or_build_index(Console& console, std::string_view text_name) {
    index::IndexName index_name = index::index_name(text_name);
    File index;
    if (index.open(index_name.view(), FileMode::read, FileKind::binary)) return index;
    if (!index.open(index_name.view(), FileMode::write, FileKind::binary)) {
        unable_to_open(console, index_name.view());
        not_understood(console);
        return File();
    }
    File text;
    if (!text.open(text_name, FileMode::read, FileKind::text)) {
        unable_to_open(console, text_name);
        index.close();
        not_understood(console);
        remove_file(index_name.view());
        return File();
    }
    File built = index::index_text_file(console, text, index, index_name.view());
    text.close();
    // The writer has said why, when it could not write the index or open it again.
    if (!built.is_open()) not_understood(console);
    return built;
}

}  // namespace

void read_index_into_map(File& index, index::SignatureMap& map) {
    for (;;) {
        int b = index.get();
        if (b < 0) break;
        if (b == 0x00) {
            unsigned char offset[4];
            if (index.read(offset, 4) < 4) break;
            std::uint32_t v = offset[0] | (offset[1] << 8) | (offset[2] << 16) |
                              (static_cast<std::uint32_t>(offset[3]) << 24);
            if (static_cast<std::int32_t>(v) < 0) break;
            continue;
        }
        int c = index.get();
        if (c < 0) break;
        // A first byte with no row in the map is passed over.
        index::set_signature_bit(map, static_cast<unsigned char>(b), static_cast<unsigned char>(c));
    }
    index.close();
}

bool load_associations_file(Console& console, RunState& state) {
    console.write("enter filename for addition of associative elements\n");
    TypedName name(console.read_token(TypedName::kCapacity, AnswerKind::file_name));
    if (name.empty()) return false;
    File index = open_or_build_index(console, name.view());
    if (!index.is_open()) return false;
    read_index_into_map(index, state.association_map);
    console.write("ASSOCIATIONS understood\n");
    console.pause();
    // The label holds 299 characters; a load past that is made but no longer named.
    state.associations_label.append("+");
    state.associations_label.append(name.view());
    return true;
}

}  // namespace mirdan::associations
