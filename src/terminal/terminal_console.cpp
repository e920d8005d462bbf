// termios and signals. On a tty the terminal is in the program's own mode (non-canonical, no
// echo, no CR-to-LF mapping, signal keys on) from start to end: the program echoes everything
// itself, so nothing typed is ever shown twice. The modes found at start-up come back on every
// way out, while the program is suspended and while a child program runs.
#include "terminal/terminal_console.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

#include "base/program_exit.hpp"
#include "system/process.hpp"
#include "system/signals.hpp"
#include "system/workers.hpp"
#include "terminal/screen.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::terminal {

using system::check_signals;
using system::ending_signal_pending;
using system::environment_value;
using system::note_ending_signals;

namespace {

// All of bytes to standard output, on whichever thread writes it.
void write_to_output(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;   // a closed or failing output is not the user's files: carry on
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Signal handlers can reach nothing else, so the terminal's two sets of modes live here.
struct TerminalModes {
    termios original{};
    termios program{};
    volatile sig_atomic_t saved = 0;
    volatile sig_atomic_t in_program_mode = 0;   // not while a child program has the terminal
    volatile sig_atomic_t reset_colours = 0;     // write \e[0m before the shell gets the screen
};
TerminalModes g_modes;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_resized = 1;   // the size is read at the first use

void on_resize(int) { g_resized = 1; }

void on_suspend(int) {
    int saved_errno = errno;
    bool ours = g_modes.saved && g_modes.in_program_mode;
    if (ours) {
        if (g_modes.reset_colours) {
            ssize_t ignored = ::write(STDOUT_FILENO, screen::reset.data(), screen::reset.size());
            (void)ignored;
        }
        tcsetattr(STDIN_FILENO, TCSANOW, &g_modes.original);
    }
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued: the program's mode again, and the screen written again at the read.
    struct sigaction sa{};
    sa.sa_handler = on_suspend;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    if (ours) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_modes.program);
        g_resumed = 1;
    }
    errno = saved_errno;
}

void install_handlers() {
    note_ending_signals();
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_suspend;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &sa, nullptr);
    sa.sa_handler = on_resize;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
}

base::Charset terminal_charset(bool any_tty) {
    return any_tty ? locale_charset() : base::Charset::controls_only;
}

// The columns of the terminal on fd, or 80 when it does not say.
int terminal_columns(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

// Saves the terminal's modes and derives the program's mode from them.
bool take_terminal() {
    if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &g_modes.original) != 0) return false;
    g_modes.program = g_modes.original;
    g_modes.program.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));   // ISIG stays on
    g_modes.program.c_iflag &= static_cast<tcflag_t>(~ICRNL);   // Enter is a carriage return
    g_modes.program.c_cc[VMIN] = 1;
    g_modes.program.c_cc[VTIME] = 0;
    g_modes.saved = 1;
    return true;
}

unsigned char end_of_file_key() {
    if (!g_modes.saved) return 0;
    cc_t c = g_modes.original.c_cc[VEOF];
    return c == _POSIX_VDISABLE ? 0 : static_cast<unsigned char>(c);
}

ScreenRules screen_rules(bool output_is_tty) {
    ScreenRules rules;
    rules.colours = environment_value("NO_COLOR").empty();   // the user's request, tty or not
    rules.escapes = !(output_is_tty && environment_value("TERM") == "dumb");
    rules.home_after_clear = output_is_tty;
    rules.white_as_default = output_is_tty;
    return rules;
}

std::int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

constexpr std::int64_t kGatherMs = 50;

enum class Wait { ready, timed_out, interrupted, failed };

// Waits until standard input has something to read. The ending and suspending signals are
// blocked from the last look at their flags until ppoll unblocks them atomically, so one that
// arrives just before the wait interrupts it instead of being noticed only after the next key.
Wait wait_for_input(int timeout_ms) {
    sigset_t signals, old;
    sigemptyset(&signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) sigaddset(&signals, sig);
    sigprocmask(SIG_BLOCK, &signals, &old);
    if (ending_signal_pending() || g_resumed != 0) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        return Wait::interrupted;
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int r = ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &old);
    int saved_errno = errno;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (r > 0) return Wait::ready;
    if (r == 0) return Wait::timed_out;
    return saved_errno == EINTR ? Wait::interrupted : Wait::failed;
}

// Gives the terminal back the modes it had at start-up (no-op when stdin is no tty);
// resume_terminal_mode() takes it back.
void restore_terminal_modes() {
    if (!g_modes.saved) return;
    g_modes.in_program_mode = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_modes.original);
}

void resume_terminal_mode() {
    if (!g_modes.saved) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_modes.program);
    g_modes.in_program_mode = 1;
}

}  // namespace

TerminalConsole::TerminalConsole(DirectoryLister list_directory)
    : list_directory_(std::move(list_directory)),
      input_is_tty_(take_terminal()),
      output_is_tty_(isatty(STDOUT_FILENO) != 0),
      charset_(terminal_charset(input_is_tty_ || output_is_tty_)),
      screen_(screen_rules(output_is_tty_)),
      keyboard_(*this),
      decoder_(keyboard_),
      editor_(keyboard_, end_of_file_key()),
      may_write_behind_(system::worker_count() > 0) {
    g_modes.reset_colours = output_is_tty_ && screen_.rules().escapes;
    install_handlers();
    resume_terminal_mode();
    last_write_ms_ = now_ms();
}

TerminalConsole::~TerminalConsole() {
    flush();
    if (output_is_tty_) {
        // The shell's prompt starts in its own colours at the start of a line.
        if (screen_.rules().escapes) write_output(screen::reset);
        if (!screen_.at_line_start()) write_output("\n");
    }
    restore_terminal_modes();
}

void TerminalConsole::checkpoint() { check_signals(); }

const TextScreen* TerminalConsole::text_screen() {
    if (!output_is_tty_) return nullptr;
    if (g_resized) {
        g_resized = 0;
        text_screen_ = {charset_, terminal_columns(STDOUT_FILENO)};
    }
    return &text_screen_;
}

TextScreen TerminalConsole::keyboard_screen() {
    if (const TextScreen* screen = text_screen()) return *screen;
    return {charset_, input_is_tty_ ? terminal_columns(STDIN_FILENO) : 80};
}

void TerminalConsole::hand_over_terminal() {
    flush();
    behind_.reset();   // no thread of the program's runs beside a child program
    restore_terminal_modes();
}

void TerminalConsole::flush() {
    // The buffers written behind go first: what is gathered since follows them.
    if (behind_) wait_for_written(behind_->posted);
    ByteConsole::flush();
}

void TerminalConsole::write_full(std::string& buffer) {
    if (!writes_behind()) {
        ByteConsole::write_full(buffer);
        return;
    }
    if (!behind_) behind_ = std::make_unique<Behind>();
    Behind& behind = *behind_;
    // The buffer posted kBuffers ago takes the next bytes once it is written.
    if (behind.posted >= Behind::kBuffers) wait_for_written(behind.posted - Behind::kBuffers + 1);
    std::string& full = behind.buffers[behind.posted % Behind::kBuffers];
    full.swap(buffer);
    buffer.clear();
    ++behind.posted;
    behind.writer.post([&behind, &full] {
        write_to_output(full);
        behind.written.fetch_add(1, std::memory_order_release);
        behind.written.notify_one();
    });
}

void TerminalConsole::wait_for_written(std::uint64_t count) {
    for (std::uint64_t now = behind_->written.load(std::memory_order_acquire); now < count;
         now = behind_->written.load(std::memory_order_acquire)) {
        behind_->written.wait(now, std::memory_order_acquire);
    }
}

void TerminalConsole::take_terminal_back() { resume_terminal_mode(); }

void TerminalConsole::write(std::string_view bytes) {
    ByteConsole::write(bytes);
    flush_if_due();
}

void TerminalConsole::write_checked(std::string_view bytes) {
    ByteConsole::write_checked(bytes);
    flush_if_due();
}

void TerminalConsole::flush_if_due() {
    if (output_is_tty_ && now_ms() - last_write_ms_ >= kGatherMs) flush();
}

void TerminalConsole::echo_key(unsigned char key) {
    if (!key_is_silent_) ByteConsole::echo_key(key);
}

void TerminalConsole::discard_type_ahead() {
    if (!input_is_tty_) return;
    tcflush(STDIN_FILENO, TCIFLUSH);
    keyboard_.discard();
    decoder_.discard();
}

std::size_t TerminalConsole::fill_input(unsigned char* buf, std::size_t capacity, InputMode mode) {
    if (input_is_tty_) {
        return mode == InputMode::key ? read_key_from_terminal(buf)
                                      : read_line_from_terminal(buf, capacity);
    }
    ssize_t r;
    for (;;) {
        check_signals();
        if (wait_for_input(-1) == Wait::interrupted) continue;
        r = ::read(STDIN_FILENO, buf, capacity);
        if (r >= 0 || errno != EINTR) break;
    }
    return r > 0 ? static_cast<std::size_t>(r) : 0;
}

// One key as one byte. A key of several bytes gives kNotACommandKey, unechoed; the terminal's
// end-of-file key (Ctrl-D) means here what it means at a line: the end of input.
std::size_t TerminalConsole::read_key_from_terminal(unsigned char* buf) {
    key_is_silent_ = false;
    Key key = decoder_.next_key();
    if (key.type == KeyType::end_of_input) return 0;
    if (key.type != KeyType::byte) {
        key_is_silent_ = true;
        buf[0] = kNotACommandKey;
        return 1;
    }
    if (key.byte == end_of_file_key() && key.byte != 0) return 0;
    buf[0] = key.byte;
    return 1;
}

// One edited line with its line feed, for the token and line rules of ByteConsole.
std::size_t TerminalConsole::read_line_from_terminal(unsigned char* buf, std::size_t capacity) {
    prompt_ = recent_.prompt();
    in_line_read_ = true;
    std::optional<std::string> line;
    try {
        line = editor_.read(histories_[static_cast<std::size_t>(answer_kind())],
                            answer_kind() == AnswerKind::file_name);
    } catch (...) {
        in_line_read_ = false;
        throw;
    }
    in_line_read_ = false;
    if (!line) return 0;
    std::size_t n = std::min(line->size(), capacity - 1);
    line->copy(reinterpret_cast<char*>(buf), n);
    buf[n] = '\n';
    return n + 1;
}

// With the output going elsewhere (a file), only the line being typed is shown again, on the
// terminal: the output gets no bytes the commands did not write.
void TerminalConsole::after_resume() {
    if (!output_is_tty_) {
        if (in_line_read_) editor_.redraw();
    } else if (in_line_read_) {
        ByteConsole::write(prompt_);
        editor_.redraw();
    } else if (menu_redraw() != nullptr) {
        (*menu_redraw())();
    } else {
        ByteConsole::write(recent_.prompt());
    }
}

int TerminalConsole::Keyboard::next_byte(int timeout_ms) {
    if (pos_ < len_) return buf_[pos_++];
    for (;;) {
        check_signals();
        if (g_resumed) {
            g_resumed = 0;
            console_.after_resume();
        }
        console_.flush();
        Wait w = wait_for_input(timeout_ms);
        if (w == Wait::interrupted) continue;
        if (w == Wait::timed_out) return kTimedOut;
        if (w == Wait::failed) return kEnd;
        ssize_t n = ::read(STDIN_FILENO, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kEnd;
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
        return buf_[pos_++];
    }
}

// The line editor's echo goes where a terminal's own echo would: to the terminal, also when the
// output is redirected.
void TerminalConsole::Keyboard::show(std::string_view bytes) {
    if (console_.output_is_tty_) {
        console_.ByteConsole::write(bytes);
        return;
    }
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = ::write(STDIN_FILENO, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

std::vector<std::string> TerminalConsole::Keyboard::directory_names(const std::string& dir) {
    return console_.list_directory_ ? console_.list_directory_(dir) : std::vector<std::string>();
}

void TerminalConsole::write_output(std::string_view bytes) {
    if (input_is_tty_) recent_.add(bytes);
    std::string filtered;
    if (!screen_.rules().changes_nothing()) {   // always so on a tty
        screen_.apply(bytes, filtered);
        bytes = filtered;
    }
    if (output_is_tty_) last_write_ms_ = now_ms();
    write_to_output(bytes);
}

void TerminalConsole::pause_device() {
    if (!output_is_tty_) return;   // scripts and tests must not wait
    timespec left{0, 330 * 1000 * 1000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        if (ending_signal_pending()) return;   // checkpoint() after the pause ends the program
    }
}

}  // namespace mirdan::terminal
