// Loading associations files: open or build the sentence index, OR its pairs into the
// association map, extend the label. A failed load leaves map and label as they were.
#include "associations/association_loader.hpp"

#include "base/fixed_text.hpp"
#include "index/index_format.hpp"
#include "index/index_name.hpp"
#include "index/index_writer.hpp"
#include "terminal/failure_report.hpp"

namespace mirdan::associations {

using base::FileName;
using files::AtomicFile;
using files::File;
using files::FileKind;
using files::FileMode;
using terminal::AnswerKind;
using terminal::Console;
using terminal::LineEnd;
using terminal::pause_after_failure;
using terminal::report_unable_to_open;

namespace {

void not_understood(Console& console) {
    console.write("ASSOCIATIONS not understood; please check files\n");
    pause_after_failure(console);
}

// The index of text_name, opened for binary reading at its start, or a closed file after the
// failure has been reported. The text is opened first, so that an index older than it is
// built again; an index whose text cannot be opened is used as it is.
File open_or_build_index(Console& console, std::string_view text_name) {
    index::IndexName index_name = index::index_name(text_name);
    File text;
    bool have_text = text.open(text_name, FileMode::read, FileKind::text);
    File index;
    if (index.open(index_name.view(), FileMode::read, FileKind::binary) &&
        (!have_text || !index::is_stale(index, text))) {
        return index;
    }
    index.close();
    // Nothing is created for a text that cannot be read (a device is never indexed beside it).
    if (!have_text) {
        report_unable_to_open(console, text_name, LineEnd::line_feed);
        not_understood(console);
        return File();
    }
    AtomicFile built_index;
    if (!built_index.open(index_name.view(), FileKind::binary)) {
        report_unable_to_open(console, index_name.view(), LineEnd::line_feed);
        not_understood(console);
        return File();
    }
    index::IndexBuild build = index::index_text_file(text, built_index, index_name.view());
    text.close();
    console.write(index::build_notes(build, text_name, index_name.view()));
    if (!build.index.is_open()) not_understood(console);
    return std::move(build.index);
}

}  // namespace

void read_index_into_map(File& index, index::SignatureMap& map) {
    index::IndexRecord record;
    while (index::read_index_record(index, record) && record.kind != index::IndexRecord::Kind::end) {
        // A first byte with no row in the map is passed over.
        if (record.kind == index::IndexRecord::Kind::pair) {
            index::set_signature_bit(map, record.first, record.sig);
        }
    }
    index.close();
}

bool load_associations_file(Console& console, AssociationState& state) {
    console.write("enter filename for addition of associative elements\n");
    FileName name(console.read_token(FileName::kCapacity, AnswerKind::file_name));
    if (name.empty()) return false;
    File index = open_or_build_index(console, name.view());
    if (!index.is_open()) return false;
    read_index_into_map(index, state.map);
    console.write("ASSOCIATIONS understood\n");
    console.pause();
    // The label holds 299 characters; a load past that is made but no longer named.
    state.label.append("+");
    state.label.append(name.view());
    return true;
}

}  // namespace mirdan::associations
