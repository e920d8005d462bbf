// What the tests of the command-line commands share: a command run in-process on string
// streams, a reader of the JSON lines it writes, and a reader of its PATH:LINE:COLUMN lines as
// an editor reads them.
#pragma once

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "command_line/command_line.hpp"
#include "support/test_support.hpp"

namespace mirdan::command_line {

// A stream that keeps what it is given; it can take `room` bytes only and then fail with
// `error`, as a closed pipe or a full disk does.
class StringStream final : public Stream {
public:
    explicit StringStream(bool terminal = false) : terminal_(terminal) {}
    int put(std::string_view bytes) override {
        if (bytes.size() > room_) {
            bytes_.append(bytes.substr(0, room_));
            room_ = 0;
            return error_;
        }
        room_ -= bytes.size();
        bytes_.append(bytes);
        return 0;
    }
    bool is_terminal() const override { return terminal_; }
    void fail_after(std::size_t room, int error) {
        room_ = room;
        error_ = error;
    }
    const std::string& bytes() const { return bytes_; }

private:
    bool terminal_;
    std::string bytes_;
    std::size_t room_ = SIZE_MAX;
    int error_ = 0;
};

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    bool terminal = false;
    std::string no_color;
    std::string term = "xterm";
    std::size_t workers = 0;
};

inline RunOptions on_terminal(std::string no_color = "", std::string term = "xterm") {
    RunOptions options;
    options.terminal = true;
    options.no_color = std::move(no_color);
    options.term = std::move(term);
    return options;
}

inline RunOptions with_workers(std::size_t workers) {
    RunOptions options;
    options.workers = workers;
    return options;
}

inline CommandRun run(const std::vector<std::string>& arguments, const RunOptions& options = {}) {
    StringStream out(options.terminal);
    StringStream err;
    Streams streams{out, err, {options.terminal, options.no_color, options.term}};
    streams.surroundings.workers = options.workers;
    CommandRun result;
    result.status = run_command(arguments, streams);
    result.out = out.bytes();
    result.err = err.bytes();
    return result;
}

// A JSON value, as much of JSON as the commands write.
struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>, std::map<std::string, Json>> value;
    const Json& operator[](const std::string& key) const {
        static const Json missing;
        const auto* object = std::get_if<std::map<std::string, Json>>(&value);
        if (!object) return missing;
        auto it = object->find(key);
        return it == object->end() ? missing : it->second;
    }
    const std::vector<Json>& items() const {
        static const std::vector<Json> none;
        const auto* array = std::get_if<std::vector<Json>>(&value);
        return array ? *array : none;
    }
    std::string text() const {
        const auto* s = std::get_if<std::string>(&value);
        return s ? *s : std::string();
    }
    std::int64_t number() const {
        const auto* d = std::get_if<double>(&value);
        return d ? static_cast<std::int64_t>(*d) : -1;
    }
    bool has(const std::string& key) const {
        const auto* object = std::get_if<std::map<std::string, Json>>(&value);
        return object && object->count(key) != 0;
    }
};

// Parses one JSON text; false when it is not exactly one well-formed value.
bool parse_json(std::string_view text, Json& out);

// The bytes of a {"text": ...} or {"bytes": base64} object.
std::string data_bytes(const Json& data);

// One line as an editor's list of places reads it: PATH:LINE:COLUMN:TEXT.
struct QuickfixLine {
    std::string path;
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::string text;
};
// False when the line is not of that form.
bool parse_quickfix(std::string_view line, QuickfixLine& out);

std::vector<std::string> lines_of(std::string_view text);

}  // namespace mirdan::command_line
