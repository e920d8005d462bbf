// The main menu and the dispatch of its 29 command keys.
#include "command_loop/command_loop.hpp"

#include <functional>

#include "associations/associations.hpp"
#include "base/format.hpp"
#include "command_loop/command_table.hpp"
#include "command_loop/hash_command.hpp"
#include "command_loop/entry_prompts.hpp"
#include "command_loop/save_files.hpp"
#include "command_loop/status_messages.hpp"
#include "os_services/text_file_menu.hpp"
#include "review/note_reviewer.hpp"
#include "search/cross_search.hpp"
#include "search/word_search.hpp"
#include "terminal/failure_report.hpp"
#include "terminal/print.hpp"
#include "terminal/screen.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::command_loop {

using base::FileName;
using terminal::Console;
using terminal::PromptLeft;
using terminal::pause_after_failure;
using terminal::print;

namespace screen = terminal::screen;

namespace {

// The four lines before the title name the maker; the fourth is followed by an empty line.
constexpr const char* kBanner =
    "MIRDAN, rebuilt for today's POSIX terminals\n"
    "from a small MS-DOS program of the same name,\n"
    "by the MIRDAN developers, in C++.\n"
    "Free to use, to study and to share.\n"
    "\n"
    "MIRDAN text management facility Version 2.00E\n"
    "Sentences found through small sentence indexes,\n"
    "kept with references to where they were found.\n";


// Writes three entries to a row, each right-aligned in 22 columns. The line break comes before
// entries 0, 3, 6 and so on, because the heading drawn ahead of the list does not end its own
// line. An empty list leaves just the two line feeds.
template <typename Entries>
void draw_list(Console& console, const Entries& entries, int count) {
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0) console.write("\n");
        console.write(terminal::shown_right_aligned(console, entries[static_cast<std::size_t>(i)].view(), 22));
    }
    console.write("\n\n");
}

void not_a_command(Console& console) {
    console.write(kNotACommand);
    console.pause();
}

void list_is_full(Console& console) {
    console.write("list is full\n");
    pause_after_failure(console);
}

// Empties both lists and puts the save and note file names back to their defaults. The review
// mode, the associations and the cross file name are not touched, so they outlast a fresh start.
void start_over(RunState& state) {
    search::SearchState& p = state.search;
    for (search::WordEntry& w : p.words) w.clear();
    for (FileName& f : p.files) f.clear();
    p.word_count = 0;
    p.file_count = 0;
    p.use_results = false;
    p.known.clear();
    state.save_file.assign(kDefaultSaveFileName);
    p.names.note_file.assign(search::kDefaultNoteFileName);
}

// The word is entered straight into the first free slot, and the count goes up only after
// word_entry returns. If PromptLeft is thrown out of the prompt, the slot stays uncounted and the
// next entry uses it again.
Next add_word(Console& console, RunState& state) {
    search::SearchState& p = state.search;
    if (p.word_count >= search::SearchState::kListCapacity) {
        list_is_full(console);
    } else {
        word_entry(console, p.words[static_cast<std::size_t>(p.word_count)]);
        ++p.word_count;
    }
    return Next::menu;
}

// Unlike a word, a file is counted by what file_entry returns: 0 leaves the slot free for the next
// try. The cast is there because the sum is an int and the count is 16 bits wide.
Next add_file(Console& console, RunState& state) {
    search::SearchState& p = state.search;
    if (p.file_count >= search::SearchState::kListCapacity) {
        list_is_full(console);
    } else {
        p.file_count = static_cast<std::int16_t>(
            p.file_count + file_entry(console, p.files[static_cast<std::size_t>(p.file_count)]));
    }
    return Next::menu;
}

Next cross_search(Console& console, RunState& state) {
    search::cross_search(console, state.search, state.associations.map);
    return Next::menu;
}

Next word_search(Console& console, RunState& state) {
    search::word_search(console, state.search, state.associations.map);
    return Next::menu;
}

// Next::key makes the loop wait for another key without drawing the menu, so the message just
// written stays on the screen. Next::menu would clear it at once.
Next manual_mode(Console& console, RunState& state) {
    state.search.review_mode = search::ReviewMode::manual;
    console.write(kManualMode);
    console.pause();
    return Next::key;
}

Next automatic_mode(Console& console, RunState& state) {
    console.write(kAutomaticMode);
    console.pause();
    state.search.review_mode = search::ReviewMode::automatic;
    return Next::key;
}

Next name_files(Console& console, RunState& state) {
    name_save_files(console, state);
    return Next::menu;
}

// A true answer from archive_result keeps the screen as it stands; a false one brings the menu
// back. The hash command treats its answer the same way.
Next archive(Console& console, RunState& state) {
    return archive_result(console, state) ? Next::key : Next::menu;
}

// Runs no search itself: it names the results index as the cross index and sets the flag, which
// stays set in the search state until start_over clears it.
Next use_results(Console&, RunState& state) {
    state.search.names.cross_index.assign(search::kResultsIndexName);
    state.search.use_results = true;
    return Next::key;
}

Next start_over_command(Console&, RunState& state) {
    start_over(state);
    return Next::menu;
}

Next text_files(Console& console, RunState&) {
    os_services::text_file_menu(console);
    return Next::menu;
}

Next review_notes(Console& console, RunState& state) {
    review::review_note_file(console, state.search.names.note_file.view());
    return Next::menu;
}

Next set_associations(Console& console, RunState& state) {
    associations::associations_command(console, state.associations);
    return Next::menu;
}

Next hash(Console& console, RunState& state) {
    return hash_command(console, state.search) ? Next::key : Next::menu;
}

Next extract(Console& console, RunState& state) {
    begin_extract(console, state.search.names);
    return Next::key;
}

// The menu leaves magenta as the current colour, so white is written before the loop ends.
Next quit(Console& console, RunState&) {
    console.write(screen::white);
    return Next::quit;
}

// A key that matches no command gets the message and a pause, then another key is awaited under
// the same menu. A PromptLeft thrown by a command passes through here to the loop.
Next run_command(Console& console, RunState& state, unsigned char key) {
    if (const Command* command = find_command(key)) return command->run(console, state);
    not_a_command(console);
    return Next::key;
}

// One labelled value of the menu: the label in magenta, the value in white.
void draw_value(Console& console, std::string_view label, std::string_view value,
                std::string_view end = "\n") {
    console.write(screen::magenta);
    console.write(label);
    console.write(screen::white);
    console.write(terminal::shown_on(console, value));
    console.write(end);
}

void draw_heading(Console& console, std::string_view heading) {
    console.write(screen::green);
    console.write(heading);
    console.write(screen::white);
}

}  // namespace

// Clears the screen and draws everything from the state, so it can be called again at any time, as
// the redraw at a key read does. It ends in magenta, which stays in force for what is written next
// until something changes the colour.
void draw_main_menu(Console& console, const RunState& state) {
    const search::SearchState& p = state.search;
    console.write(screen::clear);
    draw_heading(console, "FILES TO LOOK IN");
    draw_list(console, p.files, p.file_count);
    draw_heading(console, "WORDS TO LOOK FOR");
    draw_list(console, p.words, p.word_count);
    draw_value(console, "SAVE FILE IS  ", state.save_file.view());
    draw_value(console, "NOTE FILE IS  ", p.names.note_file.view());
    draw_value(console, "CROSSFILE WAS ", p.names.cross_file.view());
    draw_value(console, "ASSOCIATIONS  ", state.associations.label.view(), "\n\n");
    console.write(screen::yellow);
    console.write("ESTABLISH SEARCH PARAMETERS:\n");
    console.write(menu_labels());
    console.write(screen::magenta);
}

// This one table drives the key dispatch, the menu and the usage text, and its order is the order
// shown in both. Thirteen letters, each taken in either case, and three signs make the 29 keys.
// Both texts break the line after every fourth entry, so a count that is not a multiple of four
// would leave the last row without its line feed. Labels carry their own padding to keep the
// menu's columns straight.
const std::array<Command, 16> kCommands = {{
    {'w', "w-add word to list", "add a word", add_word},
    {'f', "f-add file to list", "add a text file", add_file},
    {'c', "c-cross search    ", "cross search", cross_search},
    {'g', "g-go; mir search", "word search", word_search},
    {'m', "m-manual mode     ", "manual review", manual_mode},
    {'a', "a-auto mode       ", "automatic review", automatic_mode},
    {'n', "n-name save files ", "name save files", name_files},
    {'r', "r-archive result", "archive LOOK.AT", archive},
    {'*', "*-use results     ", "use the results", use_results},
    {'s', "s-start over      ", "start over", start_over_command},
    {'$', "$-operating system", "text files, shell", text_files},
    {'L', "L-execute TAVROKE", "review the notes", review_notes},
    {'@', "@-set ASSOCIATIONS", "associations", set_associations},
    {'h', "h-hash/rehash     ", "rebuild an index", hash},
    {'b', "b-begin extract   ", "empty LOOK.AT", extract},
    {'q', "q-quit          ", "quit", quit},
}};

// Both sides are folded because the table holds a capital L: a typed l is 108, and L is 76 + 32 =
// 108. Only A to Z are folded, so signs and bytes above 127 must match exactly. The first match
// wins, so two entries must not differ in case alone; no match gives null.
const Command* find_command(unsigned char key) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    for (const Command& command : kCommands) {
        if (lower(static_cast<unsigned char>(command.key)) == lower(key)) return &command;
    }
    return nullptr;
}

std::string menu_labels() {
    std::string lines;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        lines += i % 4 == 0 ? " " : "  ";
        lines += kCommands[i].label;
        if (i % 4 == 3) lines += "\n";
    }
    return lines;
}

// A cell is the key, a blank and the usage words.
std::string usage_keys() {
    std::string lines;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (i % 4 == 0) lines += "  ";
        std::string cell = std::string(1, kCommands[i].key) + " " + std::string(kCommands[i].usage);
        if (i % 4 == 3) {
            lines += cell + "\n";
        } else {
            // Cells are filled to 21 bytes, and a longer one would be cut. The longest now is "$
            // text files, shell" with 19, which leaves two blanks before the next. The fourth cell
            // of a row is not filled, so no line ends in blanks.
            cell.resize(21, ' ');
            lines += cell;
        }
    }
    return lines;
}

// The outer loop draws the menu; the inner one reads keys for as long as commands answer
// Next::key. Quitting is the one way to return, with 0. State is changed in place, so the caller
// sees the lists and names as the run left them.
int run_command_loop(Console& console, RunState& state) {
    console.write(kBanner);
    console.pause();
    console.pause();
    for (;;) {
        draw_main_menu(console, state);
        Next next;
        // After Ctrl-Z and fg the terminal console draws the menu again at this read.
        const std::function<void()> redraw = [&] { draw_main_menu(console, state); };
        do {
            const unsigned char key = console.read_key(redraw);
            // Only the command is guarded, not the key read. What a command changed in the state
            // before its prompt was left is not undone.
            try {
                next = run_command(console, state, key);
            } catch (const PromptLeft&) {
                next = Next::menu;   // Esc at a prompt: as if the key had not been pressed
            }
        } while (next == Next::key);
        if (next == Next::quit) return 0;
    }
}

// Starts from a default RunState that lasts as long as this call.
int run_command_loop(Console& console) {
    RunState state;
    return run_command_loop(console, state);
}

}  // namespace mirdan::command_loop
