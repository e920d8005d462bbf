// A command's complaints on standard error, each "mirdan: PATH: reason" on a line of its own,
// written after what standard output holds so far, so that the two streams read in order on
// one screen. A complaint makes the command end with status 2; a warning does not.
#pragma once

#include <string>
#include <string_view>

#include "base/shown_text.hpp"
#include "command_line/output.hpp"
#include "terminal/text_layout.hpp"

namespace mirdan::command_line {

class Reporter {
public:
    Reporter(Output& out, Output& err) : out_(out), err_(err) {}

    void complain(std::string_view path, std::string_view reason) {
        troubled_ = true;
        say(path, reason);
    }
    void warn(std::string_view path, std::string_view reason) { say(path, reason); }
    // A complaint that names no path.
    void complain(std::string_view reason) {
        troubled_ = true;
        out_.flush();
        err_.write("mirdan: " + std::string(reason) + "\n");
        err_.flush();
    }
    bool troubled() const { return troubled_; }

private:
    void say(std::string_view path, std::string_view reason) {
        out_.flush();
        const std::string shown = err_.is_terminal() ? base::shown_text(path, terminal::locale_charset()) : std::string(path);
        err_.write("mirdan: " + shown + ": " + std::string(reason) + "\n");
        err_.flush();
    }

    Output& out_;
    Output& err_;
    bool troubled_ = false;
};

}  // namespace mirdan::command_line
