// The $ command: the text-file menu. Every text file created, edited or deleted here loses its
// sentence index, so that the next search builds a fresh one from the new text.
#include "os_services/text_file_menu.hpp"

#include <string>

#include "base/fixed_text.hpp"
#include "base/format.hpp"
#include "files/directory.hpp"
#include "files/file.hpp"
#include "index/index_name.hpp"
#include "os_services/command_processor.hpp"
#include "terminal/print.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::os_services {

using base::FileName;
using files::File;
using files::FileKind;
using files::FileMode;
using files::find_file;
using files::is_special_file;
using files::remove_file;
using terminal::AnswerKind;
using terminal::Console;
using terminal::PromptLeft;
using terminal::print;

namespace {

constexpr const char* kMenu =
    "\n"
    "  1-CREATE a new text file\n"
    "  2-EDIT an existing text file\n"
    "  3-DELETE a text file\n"
    "  4-DIRECTORY display\n"
    "  R-RETURN to MIRDAN\n";

// Typed names may hold a directory, so they get the room of every other file name.
FileName ask_for_name(Console& console, const char* prompt) {
    console.write(prompt);
    return FileName(terminal::read_name_token(console, base::kTypedNameCut, FileName::kCapacity, files::folder_holds));
}

bool can_be_read(std::string_view name) {
    File file;
    return file.open(name, FileMode::read, FileKind::text);
}

// A text named like its own index (NOTES.HSH) has no index apart from itself: removing
// "its index" would remove the text.
void remove_index(std::string_view name) {
    if (index::is_own_index_name(name)) return;
    remove_file(index::index_name(name).view());
}

void create_text_file(Console& console) {
    FileName name = ask_for_name(console, "enter name of file to create\n");
    // Anything the folder holds under the name, in any case, is there already: a file that
    // cannot be read, a link to nowhere, a FIFO or a device (an editor started on a FIFO
    // would wait on it for good), a folder. An editor given the typed name beside it would
    // make a second file that differs from it in case only.
    if (!find_file(name.view()).empty()) {
        console.write("file already exists\n");
        return;
    }
    remove_index(name.view());
    CommandLine command = edit_command(name.view());
    print(console, "!\n%s\n", terminal::shown_on(console, command.text.view()).c_str());
    run_command_line(console, command);
}

// The editor gets the name the folder holds: given bees.txt for BEES.TXT it would start a
// new, empty file, while the index removed is BEES.TXT's.
void edit_text_file(Console& console) {
    FileName typed = ask_for_name(console, "enter name of file to edit\n");
    std::string name = find_file(typed.view());
    if (name.empty() || !can_be_read(name)) {
        console.write("file does not exist\n");
        return;
    }
    remove_index(name);
    run_command_line(console, edit_command(name));
}

// No check, no confirmation, no message: a missing file is no error.
void delete_text_file(Console& console) {
    FileName name = ask_for_name(console, "enter name of file to delete\n");
    remove_index(name.view());
    remove_file(name.view());
}

}  // namespace

void text_file_menu(Console& console) {
    for (;;) {
        console.write(kMenu);
        try {
            switch (console.read_key()) {
            case '1': create_text_file(console); break;
            case '2': edit_text_file(console); break;
            case '3': delete_text_file(console); break;
            case '4': run_command_line(console, directory_command()); break;
            case 'R': case 'r': return;
            default: break;
            }
        } catch (const PromptLeft&) {
            // Esc at a name: nothing created, edited or deleted; the menu again.
        }
    }
}

}  // namespace mirdan::os_services
