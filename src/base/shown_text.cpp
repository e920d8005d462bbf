// The escaped forms: a control byte in caret form (ESC as ^[, DEL as ^?), the UTF-8 form of a
// C1 control as M-^ and its letter, a byte that is no character as <E9>, and a character the
// locale does not print, or one that turns the direction of the text, as <U+202E>.
#include "base/shown_text.hpp"

#include <cwchar>
#include <cwctype>

namespace mirdan::base {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length a lead byte announces (2 to 4), or 0 for a byte that leads no character.
std::size_t announced_length(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;   // 0: no valid character begins here
};

// One character of strict UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
Decoded decode(std::string_view bytes, std::size_t at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80) return {c, 1};
    const std::size_t n = announced_length(c);
    if (n == 0 || at + n > bytes.size()) return {};
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    unsigned char low = 0x80, high = 0xBF;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
    if (second < low || second > high) return {};
    char32_t code = c & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[at + i]);
        if (!is_continuation(b)) return {};
        code = (code << 6) | (b & 0x3F);
    }
    return {code, n};
}

// Characters that turn the direction of what follows them on a terminal that lays out
// right-to-left text: shown escaped, never obeyed.
bool turns_direction(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void add_caret(unsigned char c, std::string& out) {
    out += '^';
    out += static_cast<char>(c ^ 0x40);
}

void add_byte(unsigned char c, std::string& out) {
    out += '<';
    out += kHex[c >> 4];
    out += kHex[c & 15];
    out += '>';
}

void add_code(char32_t c, std::string& out) {
    out += "<U+";
    int digits = c > 0xFFFF ? 6 : 4;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
    out += '>';
}

ShownUnit escaped(std::size_t length, std::size_t shown_from, const std::string& out) {
    return {ShownUnit::Kind::escaped, length, static_cast<int>(out.size() - shown_from)};
}

// The width of a character that is no control, or -1 when the locale does not print it.
int character_width(char32_t c) {
    if (turns_direction(c)) return -1;
    return ::wcwidth(static_cast<wchar_t>(c));
}

// The marks that combine with the character before them (width 0) go with it.
std::size_t combining_marks(std::string_view bytes, std::size_t at) {
    std::size_t end = at;
    while (end < bytes.size()) {
        const Decoded d = decode(bytes, end);
        if (d.length == 0 || d.code < 0xA0 || character_width(d.code) != 0) break;
        end += d.length;
    }
    return end - at;
}

}  // namespace

ShownUnit next_shown_unit(std::string_view bytes, std::size_t at, Charset charset, std::string& out) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    const std::size_t from = out.size();
    if (c == '\t') return {ShownUnit::Kind::tab, 1, 0};
    if (c == '\n') return {ShownUnit::Kind::line_feed, 1, 0};
    if (c < 0x20 || c == 0x7F) {
        add_caret(c, out);
        return escaped(1, from, out);
    }
    const unsigned char next = at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) : 0;
    if (c == 0xC2 && next >= 0x80 && next < 0xA0) {   // a C1 control, as UTF-8 writes it
        out += "M-";
        add_caret(static_cast<unsigned char>(next - 0x80), out);
        return escaped(2, from, out);
    }
    if (c < 0x80 || charset == Charset::controls_only) {
        out += static_cast<char>(c);
        std::size_t length = 1;
        if (charset == Charset::utf8) {
            length += combining_marks(bytes, at + 1);
            out.append(bytes.substr(at + 1, length - 1));
        }
        return {ShownUnit::Kind::shown, length, 1};
    }
    if (charset == Charset::single_byte) {
        const wint_t wide = c >= 0xA0 ? ::btowc(c) : WEOF;
        if (wide == WEOF || !::iswprint(wide)) {
            add_byte(c, out);
            return escaped(1, from, out);
        }
        out += static_cast<char>(c);
        return {ShownUnit::Kind::shown, 1, 1};
    }
    const Decoded d = decode(bytes, at);
    if (d.length == 0) {
        add_byte(c, out);
        return escaped(1, from, out);
    }
    const int width = character_width(d.code);
    if (width < 0) {
        add_code(d.code, out);
        return escaped(d.length, from, out);
    }
    const std::size_t length = d.length + combining_marks(bytes, at + d.length);
    out.append(bytes.substr(at, length));
    return {ShownUnit::Kind::shown, length, width};
}

std::string shown_text(std::string_view bytes, Charset charset) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const ShownUnit unit = next_shown_unit(bytes, at, charset, out);
        if (unit.kind == ShownUnit::Kind::tab || unit.kind == ShownUnit::Kind::line_feed)
            add_caret(static_cast<unsigned char>(bytes[at]), out);
        at += unit.length;
    }
    return out;
}

int display_width(std::string_view shown, Charset charset) {
    int width = 0;
    std::string scratch;
    for (std::size_t at = 0; at < shown.size();) {
        const ShownUnit unit = next_shown_unit(shown, at, charset, scratch);
        scratch.clear();
        width += unit.width;
        at += unit.length;
    }
    return width;
}

std::size_t character_cut(std::string_view bytes, std::size_t most) {
    if (bytes.size() <= most) return bytes.size();
    if (!is_continuation(static_cast<unsigned char>(bytes[most]))) return most;
    for (std::size_t back = 1; back <= 3 && back <= most; ++back) {
        const std::size_t lead = most - back;
        const auto c = static_cast<unsigned char>(bytes[lead]);
        if (is_continuation(c)) continue;
        const std::size_t n = announced_length(c);
        return n > back && decode(bytes, lead).length == n ? lead : most;
    }
    return most;
}

std::size_t cut_character_tail(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (is_continuation(c)) continue;
        return announced_length(c) > back ? back : 0;
    }
    return 0;
}

std::size_t cut_character_head(std::string_view bytes) {
    std::size_t n = 0;
    while (n < 3 && n < bytes.size() && is_continuation(static_cast<unsigned char>(bytes[n]))) ++n;
    // Only the rest of a character: a byte after it must begin one (or the bytes end).
    if (n == 0 || (n < bytes.size() && is_continuation(static_cast<unsigned char>(bytes[n])))) return 0;
    return n;
}

}  // namespace mirdan::base
