/*
 * Turns raw bytes into JSON fragments for output lines. json_data asks is_utf8 which of two shapes
 * fits: valid text goes through json_string, anything else through base64. The functions share no
 * state. json_string does not check its input, so a caller that goes to it directly must already
 * hold valid UTF-8.
 */
#include "command_line/json.hpp"

#include <algorithm>
#include <cstdint>

#include "base/format.hpp"

namespace mirdan::command_line {

bool is_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // n counts the continuation bytes; least is the smallest code that needs this length. C0
        // AF decodes to 0x2F, below 0x80, and so is refused as overlong.
        std::size_t n;
        std::uint32_t code;
        std::uint32_t least;
        if ((c & 0xE0) == 0xC0) {
            n = 1, code = c & 0x1Fu, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, code = c & 0x0Fu, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, code = c & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        // The lead and its n followers must all be there: E2 82 at the end leaves 2 bytes for n =
        // 2 and fails before the loop reads past the end.
        if (bytes.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3Fu);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        // n input bytes fill n + 1 digits and "=" pads the rest: "M" alone gives "TQ==".
        for (std::size_t k = 0; k < 4; ++k) {
            out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return out;
}

std::string json_string(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char ch = utf8[i];
        const auto c = static_cast<unsigned char>(ch);
        // DEL and the C1 controls (U+0080 to U+009F) as escapes too: a line read on a
        // terminal then holds no byte the terminal obeys.
        if (c == 0x7F || (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0)) {
            const unsigned code = c == 0x7F ? 0x7Fu : static_cast<unsigned char>(utf8[++i]);
            out += base::format("\\u%04x", code);
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += base::format("\\u%04x", c);
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string json_data(std::string_view bytes) {
    if (is_utf8(bytes)) return "{\"text\":" + json_string(bytes) + "}";
    return "{\"bytes\":\"" + base64(bytes) + "\"}";
}

}  // namespace mirdan::command_line
