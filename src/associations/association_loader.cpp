// Loading associations files: open or build the sentence index, OR its pairs into the
// association map, extend the label. A failed load leaves map and label as they were.
#include "associations/association_loader.hpp"

#include "base/fixed_text.hpp"
#include "files/directory.hpp"
#include "files/file_image.hpp"
#include "index/index_format.hpp"
#include "index/index_name.hpp"
#include "index/index_writer.hpp"
#include "index/sentence_index.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::associations {

using base::FileName;
using files::AtomicFile;
using files::File;
using files::FileImage;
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
// failure has been reported. A stored index is used when it was built from the text as it is
// now, or as it stands when the text cannot be opened to compare. Otherwise the index's
// temporary is made first and the text opened after it, so that a place where no index can be
// made is named by the index's name.
File open_or_build_index(Console& console, std::string_view text_name) {
    index::SentenceIndex sentence_index(text_name);
    File text;
    bool have_text = text.open(text_name, FileMode::read, FileKind::text);
    File index = have_text ? sentence_index.stored(text) : sentence_index.stored_as_it_stands();
    if (index.is_open()) return index;
    if (!sentence_index.create()) {
        report_unable_to_open(console, sentence_index.name().view(), LineEnd::line_feed);
        not_understood(console);
        return File();
    }
    // Nothing is created for a text that cannot be read (a device is never indexed beside it):
    // the temporary goes with the loader's index.
    if (!have_text) {
        report_unable_to_open(console, text_name, LineEnd::line_feed);
        not_understood(console);
        return File();
    }
    index::IndexBuild build = sentence_index.build(text);
    text.close();
    terminal::write_text(console, sentence_index.notes(build));
    if (!build.index.is_open()) not_understood(console);
    return std::move(build.index);
}

}  // namespace

void read_index_into_map(File& index, index::SignatureMap& map) {
    {
        FileImage image = FileImage::of(index, files::Reading::whole);
        index::ImageRecords records(image.bytes());
        index::ImageRecord record;
        // A first byte with no row in the map is passed over.
        while (records.next_pair(record)) index::set_signature_bit(map, record.first, record.byte);
    }
    index.close();
}

bool load_associations_file(Console& console, AssociationState& state) {
    console.write("enter filename for addition of associative elements\n");
    FileName name(terminal::read_name_token(console, base::kTypedNameCut, FileName::kCapacity, files::folder_holds));
    if (name.empty()) return false;
    if (index::is_own_index_name(name.view())) {
        console.write(index::own_index_name_note(name.view()));
        not_understood(console);
        return false;
    }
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
