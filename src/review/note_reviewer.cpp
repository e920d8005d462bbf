// The two ways into the note reviewer, showing a reference and the review menu. Every file
// the note-file review opens is owned here and closed on every way out, exceptions included.
#include "review/note_reviewer.hpp"

#include "base/fixed_text.hpp"
#include "base/format.hpp"
#include "base/program_exit.hpp"
#include "review/note_records.hpp"
#include "review/sentence_display.hpp"
#include "review/word_groups.hpp"
#include "terminal/print.hpp"
#include "terminal/screen.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::review {

using base::ExitStatus;
using base::ProgramExit;
using files::File;
using files::FileKind;
using files::FileMode;
using terminal::Console;
using terminal::print;
namespace screen = terminal::screen;

namespace {

// The caller decides what each end means: the note-file review goes on or stops, while the review
// of one hit treats both alike.
enum class MenuEnd { next, leave };   // "C" and "R"

// What the review menu works on: one reference in one open text file.
struct Reference {
    // The file, the name and the buffer are borrowed from the caller, so a Reference must not
    // outlive them.
    File& text;
    std::string_view name;
    std::int32_t position;
    ReviewBuffer& buffer;
};

void show_reference(Console& console, const Reference& ref) {
    const std::string name = terminal::shown_on(console, ref.name);
    print(console, "%s at %lx\n", name.c_str(),
          static_cast<unsigned long>(static_cast<std::uint32_t>(ref.position)));
    console.write(screen::white);
    display_sentence(console, ref.text, ref.position, ref.buffer);
    console.write(screen::magenta);
}

// Loops until C or R; any other key shows the menu again after its action, or after none.
MenuEnd review_menu(Console& console, const Reference& ref) {
    for (;;) {
        console.write("\n\n");
        console.write("T-tabulate word groups    ");
        console.write("V-view surrounding text   ");
        console.write("C-to continue\n");
        console.write("R-to return to main menu  ");
        console.write("D-to display the line     ");
        unsigned char key = console.read_key();
        console.write("\n\n");
        switch (key) {
        case 'T': case 't':
            word_group_count(console, ref.buffer);
            console.write("\n");
            break;
        case 'V': case 'v':
            console.write(screen::white);
            // Moves the file position but leaves the buffer alone, so T still counts the displayed
            // sentence, and D seeks to the position again by itself.
            view_surrounding_text(console, ref.text, ref.position);
            console.write(screen::magenta);
            break;
        case 'D': case 'd':
            show_reference(console, ref);
            break;
        case 'C': case 'c':
            return MenuEnd::next;
        case 'R': case 'r':
            return MenuEnd::leave;
        default:
            break;
        }
    }
}

}  // namespace

void review_note_file(Console& console, std::string_view note_name) {
    File note;
    if (!note.open(note_name, FileMode::read, FileKind::text)) {
        console.write("unable to open note file \n");
        throw ProgramExit(ExitStatus::note_file_unreviewable);
    }
    ReferenceRecord record;
    ReviewBuffer buffer;
    for (LineRead line; (line = read_reference_line(note, record)) != LineRead::end;) {
        if (line == LineRead::other) continue;   // not a reference record: passed over
        File text;
        if (!text.open(record.name.view(), FileMode::read, FileKind::text)) {
            print(console, "%s access failure\n", terminal::shown_on(console, record.name.view()).c_str());
            return;
        }
        Reference ref{text, record.name.view(), record.position, buffer};
        show_reference(console, ref);
        if (review_menu(console, ref) == MenuEnd::leave) return;
    }
}

void review_one_hit(Console& console, File& text, std::string_view name, std::int32_t position) {
    ReviewBuffer buffer;   // the reviewer's own: the search's sentence buffer is never touched
    Reference ref{text, name, position, buffer};
    show_reference(console, ref);
    // The result is dropped: with a single reference, C and R both return to the caller.
    review_menu(console, ref);
}

}  // namespace mirdan::review
