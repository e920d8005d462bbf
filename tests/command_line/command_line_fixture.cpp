/*
 * Turns text into values that can be compared: a JSON document into a Json tree, an object holding
 * "text" or "bytes" into raw bytes, a path:line:column:text line into its parts, and a text into
 * its lines. parse_json runs one JsonReader over the whole text; its value() calls itself for
 * members and items, and a single position moves forward through it all. A value that cannot be
 * read makes the whole parse return false. data_bytes works on a node of a finished tree, while
 * parse_quickfix and lines_of need only the text.
 */
#include "command_line/command_line_fixture.hpp"

#include <cstdlib>

namespace mirdan::command_line {

namespace {

// After a failure the position stays where reading stopped and nothing is undone, so one reader
// serves one document. It holds only a view: the text must outlive it.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool document(Json& out) {
        if (!value(out)) return false;
        blanks();
        // Only blanks may follow the value, so "1 2" is refused.
        return at_ == text_.size();
    }

private:
    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool literal(std::string_view word) {
        // On a mismatch at_ does not move, which lets value() try the next word and then a number.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    static void put_utf8(std::string& out, unsigned code) {
        // Three lengths are enough, as four hex digits reach only FFFF. E9 takes the second: C0 |
        // 3 and 80 | 29 give C3 A9.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // Without the cast, bytes from 80 up, as in UTF-8, would be negative where char is
            // signed and would be refused here.
            if (static_cast<unsigned char>(c) < 0x20) return false;   // raw control bytes are not JSON
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (at_ + 4 > text_.size()) return false;
                const std::string hex(text_.substr(at_, 4));
                char* end = nullptr;
                const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
                // Fewer than four hex digits, as in 00g1, stop strtoul early and fail here.
                if (end != hex.c_str() + 4) return false;
                at_ += 4;
                put_utf8(out, static_cast<unsigned>(code));
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool value(Json& out) {
        blanks();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            std::map<std::string, Json> object;
            // The empty object is settled before the loop. Inside the loop a comma calls for
            // another key, so {"a":1,} is refused.
            if (!take('}')) {
                do {
                    std::string key;
                    Json member;
                    if (!string(key) || !take(':') || !value(member)) return false;
                    // A key that comes twice keeps its last value.
                    object[key] = std::move(member);
                } while (take(','));
                if (!take('}')) return false;
            }
            out.value = std::move(object);
            return true;
        }
        if (c == '[') {
            ++at_;
            std::vector<Json> array;
            if (!take(']')) {
                do {
                    Json item;
                    if (!value(item)) return false;
                    array.push_back(std::move(item));
                } while (take(','));
                if (!take(']')) return false;
            }
            out.value = std::move(array);
            return true;
        }
        if (c == '"') {
            std::string s;
            if (!string(s)) return false;
            out.value = std::move(s);
            return true;
        }
        if (literal("true")) return out.value = true, true;
        if (literal("false")) return out.value = false, true;
        if (literal("null")) return out.value = nullptr, true;
        // strtod needs a terminating zero, which a view does not promise, hence the copy.
        const std::string rest(text_.substr(at_));
        char* end = nullptr;
        const double number = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) return false;
        at_ += static_cast<std::size_t>(end - rest.c_str());
        out.value = number;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool parse_json(std::string_view text, Json& out) { return JsonReader(text).document(out); }

std::string data_bytes(const Json& data) {
    if (data.has("text")) return data["text"].text();
    const std::string coded = data["bytes"].text();
    std::string out;
    unsigned bits = 0;
    int count = 0;
    // With TWE=, T and W (19 and 22) make 12 bits: the top 8 are 4D, the letter M, and 4 stay. E
    // (4) makes them 10, which gives 61, the letter a. The = ends the loop and the 2 bits left
    // over are dropped.
    for (char c : coded) {
        const int d = base64_digit(c);
        if (d < 0) break;
        bits = bits << 6 | static_cast<unsigned>(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

bool parse_quickfix(std::string_view line, QuickfixLine& out) {
    // The path may hold colons: the line and column are the last two numbers before the text
    // that follow it, so the path ends at the first ":DIGITS:DIGITS:".
    for (std::size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
        // In a:b.txt:12:5:hit the first colon is followed by b, not a digit, so the next one is
        // tried: path a:b.txt, numbers 12 and 5, text hit. out is set only on success.
        std::size_t p = colon + 1;
        std::int64_t numbers[2] = {0, 0};
        bool ok = true;
        for (std::int64_t& n : numbers) {
            const std::size_t start = p;
            while (p < line.size() && line[p] >= '0' && line[p] <= '9') n = n * 10 + (line[p++] - '0');
            if (p == start || p >= line.size() || line[p] != ':') {
                ok = false;
                break;
            }
            ++p;
        }
        if (!ok) continue;
        out = {std::string(line.substr(0, colon)), numbers[0], numbers[1], std::string(line.substr(p))};
        return true;
    }
    return false;
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    // A final line feed adds no empty line: "a\nb\n" gives a and b, while "a\n\nb" keeps the empty
    // line between them. An empty text gives no lines.
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        lines.emplace_back(text.substr(0, lf));
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

}  // namespace mirdan::command_line
