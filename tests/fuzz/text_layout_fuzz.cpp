// Random bytes laid out for a terminal: what the terminal gets is valid UTF-8 with no control
// but the line feed, no line wider than the terminal, and every cut whole characters only.
#include <clocale>
#include <string>
#include <string_view>

#include "base/shown_text.hpp"
#include "fuzz/fuzz_support.hpp"
#include "terminal/text_layout.hpp"

using namespace mirdan;

namespace {

// Valid UTF-8 with no C0 control but the line feed, no DEL and no C1.
bool safe_for_a_terminal(std::string_view out) {
    std::string scratch;
    for (std::size_t at = 0; at < out.size();) {
        const auto c = static_cast<unsigned char>(out[at]);
        if (c == '\n') {
            ++at;
            continue;
        }
        const base::ShownUnit unit = base::next_shown_unit(out, at, base::Charset::utf8, scratch);
        if (unit.kind != base::ShownUnit::Kind::shown) return false;
        at += unit.length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    fuzz::check(locale, "a UTF-8 locale");
    if (size == 0) return 0;
    const int columns = 12 + data[0] % 120;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (terminal::DesignWrap wrap : {terminal::DesignWrap::none, terminal::DesignWrap::hit_review,
                                      terminal::DesignWrap::sentence_display}) {
        std::string out;
        terminal::lay_out_text(text, terminal::TextScreen{base::Charset::utf8, columns}, wrap, {}, out);
        fuzz::check(safe_for_a_terminal(out), "the layout is safe for a terminal");
        for (std::size_t start = 0; start <= out.size();) {
            std::size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            fuzz::check(base::display_width(std::string_view(out).substr(start, end - start), base::Charset::utf8) <= columns,
                        "no line is wider than the terminal");
            start = end + 1;
        }
    }
    fuzz::check(safe_for_a_terminal(base::shown_text(text, base::Charset::utf8)) &&
                    base::shown_text(text, base::Charset::utf8).find('\n') == std::string::npos,
                "a shown name is one safe line");
    const std::size_t most = data[0] % (text.size() + 1);
    const std::size_t cut = base::character_cut(text, most);
    fuzz::check(cut <= most && most - cut <= 3, "a cut moves back by three bytes at most");
    return 0;
}
