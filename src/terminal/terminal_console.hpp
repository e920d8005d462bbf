// The console on the process's standard input and output: a tty or pipes.
// On a tty it owns the terminal for the whole run and gives its modes back on every way out,
// signals included; piped input keeps the byte rules of ByteConsole exactly.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/writer_thread.hpp"
#include "terminal/console.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/line_editor.hpp"
#include "terminal/screen_output.hpp"

namespace mirdan::terminal {

// The names in a folder ("." for the current one), each directory with a '/' after it: the
// choices of the file-name completion, from whoever makes the console (the terminal itself
// never looks at the file system).
using DirectoryLister = std::function<std::vector<std::string>(const std::string& dir)>;

class TerminalConsole : public ByteConsole {
public:
    // Saves the terminal's modes, puts it in the program's own mode and installs the signal
    // handlers; reads NO_COLOR and TERM.
    explicit TerminalConsole(DirectoryLister list_directory);
    // Flushes, ends the screen clean for the shell (colours reset, a fresh line) and restores
    // the terminal.
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;
    // On a terminal output is gathered and written at each read, pause, child program and
    // exit, and at least every 50 ms in between, so a long search shows its progress.
    void write(std::string_view bytes) override;
    void write_checked(std::string_view bytes) override;
    // Writes what is gathered and waits for what is written behind.
    void flush() override;
    void discard_type_ahead() override;
    // A child program gets the terminal in the modes it had at start-up; taken back, the
    // terminal is in the program's own mode again, whatever the child left it in.
    void hand_over_terminal() override;
    void take_terminal_back() override;
    bool marks_words() const override { return output_is_tty_ && screen_.rules().escapes; }
    // On a terminal a text's bytes are shown escaped, in the terminal's columns, read at start
    // and again after each resize.
    const TextScreen* text_screen() override;

protected:
    std::size_t fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) override;
    void write_output(std::string_view bytes) override;
    void write_full(std::string& buffer) override;
    void pause_device() override;
    void checkpoint() override;
    void echo_key(unsigned char key) override;

private:
    // Writes what is gathered when the terminal was last written kGatherMs ago or more.
    void flush_if_due();
    // The tty's bytes for the key decoder, and the keys and screen of the line editor.
    class Keyboard : public ByteSource, public LineEditorHost {
    public:
        explicit Keyboard(TerminalConsole& console) : console_(console) {}
        int next_byte(int timeout_ms) override;
        Key next_key() override { return console_.decoder_.next_key(); }
        void show(std::string_view bytes) override;
        void show_prompt_again() override { show(console_.prompt_); }
        std::vector<std::string> directory_names(const std::string& dir) override;
        TextScreen text_screen() override { return console_.keyboard_screen(); }
        void discard() { pos_ = len_ = 0; }

    private:
        TerminalConsole& console_;
        unsigned char buf_[256];
        std::size_t pos_ = 0;
        std::size_t len_ = 0;
    };

    // The full buffers of an output that is neither a terminal nor read with one, written in
    // their order by a thread of their own while the program goes on: a buffer is taken again
    // once written, and every flush waits for them all.
    struct Behind {
        static constexpr std::size_t kBuffers = 4;
        std::array<std::string, kBuffers> buffers;
        std::atomic<std::uint64_t> written{0};   // buffers written, ever: the writer's
        std::uint64_t posted = 0;                // the main thread's
        system::WriterThread writer;             // last: it ends before the buffers go
    };
    bool writes_behind() const {
        return may_write_behind_ && !output_is_tty_ && !input_is_tty_ && screen_.rules().changes_nothing();
    }
    void wait_for_written(std::uint64_t count);

    std::size_t read_key_from_terminal(unsigned char* buf);
    std::size_t read_line_from_terminal(unsigned char* buf, std::size_t capacity);
    void after_resume();   // the prompt, or the menu, written again after Ctrl-Z and fg
    TextScreen keyboard_screen();   // the terminal the line editor echoes to

    DirectoryLister list_directory_;
    bool input_is_tty_;
    bool output_is_tty_;
    base::Charset charset_;
    TextScreen text_screen_;
    ScreenFilter screen_;
    RecentLines recent_;
    Keyboard keyboard_;
    KeyDecoder decoder_;
    LineEditor editor_;
    std::array<History, 3> histories_;   // one per AnswerKind
    std::string prompt_;        // what a line read shows before the text typed
    bool in_line_read_ = false;
    bool key_is_silent_ = false;   // the last key read was more than one byte
    std::int64_t last_write_ms_ = 0;
    bool may_write_behind_;        // not on one thread (MIRDAN_THREADS=1)
    std::unique_ptr<Behind> behind_;   // made at the first full buffer written behind
};

}  // namespace mirdan::terminal
