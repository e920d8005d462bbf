// Where the commands of the command line write: standard output, buffered and written whole,
// and standard error, a line at a time. The streams are lent by the caller, so that the tests
// read what a command wrote from strings; what a terminal gets (colours, escaped bytes) is
// decided here once for a run.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/shown_text.hpp"

namespace mirdan::command_line {

// One standard stream as a command writes to it.
class Stream {
public:
    virtual ~Stream() = default;
    // Writes all of bytes: 0, or the error number of the write that failed (EPIPE for a closed
    // pipe).
    virtual int put(std::string_view bytes) = 0;
    virtual bool is_terminal() const = 0;
};

// A stream's bytes gathered and written in large pieces. Once a write has failed, nothing
// more is written, and error() says why.
class Output {
public:
    explicit Output(Stream& stream) : stream_(stream) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view bytes) {
        if (error_ != 0) return;
        buffer_.append(bytes);
        if (buffer_.size() >= kFlushAt) flush();
    }
    bool flush();
    int error() const { return error_; }
    bool is_terminal() const { return stream_.is_terminal(); }

private:
    static constexpr std::size_t kFlushAt = 64 * 1024;
    Stream& stream_;
    std::string buffer_;
    int error_ = 0;
};

// What a run knows of the place it writes to, read once at its start.
struct Surroundings {
    bool output_is_terminal = false;
    std::string no_color;   // the value of NO_COLOR
    std::string term;       // the value of TERM
    // How long a long job runs before it shows its progress on a terminal.
    std::chrono::milliseconds progress_after{500};
    // Threads that search texts beside the one that writes (MIRDAN_THREADS less one); 0
    // searches on the writing thread alone.
    std::size_t workers = 0;
};

enum class ColorChoice { automatic, always, never };

// Colours on a terminal (not a dumb one) unless NO_COLOR is set and not empty; always and
// never as asked.
bool use_colour(ColorChoice choice, const Surroundings& surroundings);


}  // namespace mirdan::command_line
