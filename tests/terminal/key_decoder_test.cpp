// Bytes of a terminal into keys, driven by scripted bytes.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.hpp"
#include "terminal/key_decoder.hpp"

#include "scripted_bytes.hpp"

namespace mirdan::terminal {
namespace {

using testing::visible;

// There is no default label, so a compiler that checks switches over enums can point out a KeyType
// without a name here.
const char* type_name(KeyType t) {
    switch (t) {
    case KeyType::byte: return "byte";
    case KeyType::character: return "character";
    case KeyType::escape: return "escape";
    case KeyType::up: return "up";
    case KeyType::down: return "down";
    case KeyType::right: return "right";
    case KeyType::left: return "left";
    case KeyType::home: return "home";
    case KeyType::end: return "end";
    case KeyType::del: return "del";
    case KeyType::other: return "other";
    // The same text as for the End key, but keys_of() stops before it would print this one, so
    // "end:" in a result is the End key.
    case KeyType::end_of_input: return "end";
    }
    return "?";
}

// Every key of a script as "type:bytes", to the end of input.
std::string keys_of(const std::string& script) {
    // The decoder draws from bytes, so bytes is declared first and outlives it.
    ScriptedBytes bytes(script);
    KeyDecoder decoder(bytes);
    std::string out;
    // The end is tested before a key is added, so an empty script gives "". A space follows the
    // last key too, which is why the expected strings end in one.
    for (Key k = decoder.next_key(); k.type != KeyType::end_of_input; k = decoder.next_key())
        out += std::string(type_name(k.type)) + ":" + visible(k.bytes) + " ";
    return out;
}

TEST(KeyDecoder, EachKeyOfATerminalIsOneKey) {
    struct Case { const char* name; std::string script; std::string keys; };
    // \xff in a script marks a wait that ran out and gives no key itself: ESC, \xff, b is a lone
    // escape and then b, while ESC followed directly by b is one key. Literals such as "\x1b" "b"
    // are split because b is a hex digit and would be taken into the escape. In the cut sequences
    // the byte that breaks one off is still decoded: \xc3 wants a continuation byte, gets q, and
    // both come out, as other and as byte.
    const Case cases[] = {
        {"letters and controls", "b\r\x7f", "byte:b byte:\\r byte:\\x7f "},
        {"arrows, CSI and SS3", "\x1b[A\x1b[B\x1bOC\x1bOD", "up:\\e[A down:\\e[B right:\\eOC left:\\eOD "},
        {"home and end in four spellings", "\x1b[H\x1b[1~\x1bOF\x1b[4~", "home:\\e[H home:\\e[1~ end:\\eOF end:\\e[4~ "},
        {"delete, a modified arrow", "\x1b[3~\x1b[1;5C", "del:\\e[3~ right:\\e[1;5C "},
        {"function keys", "\x1bOP\x1b[15~", "other:\\eOP other:\\e[15~ "},
        {"ESC alone, then a letter", "\x1b\xff" "b", "escape:\\e byte:b "},
        {"ESC alone at the end", "\x1b", "escape:\\e "},
        {"ESC with a key", "\x1b" "b", "other:\\eb "},
        {"a sequence cut by a timeout", "\x1b[1\xff" "b", "other:\\e[1 byte:b "},
        {"a control byte ends a cut sequence and stays a key", "\x1b[\r", "other:\\e[ byte:\\r "},
        {"UTF-8 of two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x9d",
         "character:\\xc3\\xa9 character:\\xe2\\x82\\xac character:\\xf0\\x9f\\x90\\x9d "},
        {"a cut UTF-8 character gives up the byte after it", "\xc3q", "other:\\xc3 byte:q "},
        {"a stray continuation byte", "\x80q", "other:\\x80 byte:q "},
        {"bracketed-paste markers are passed over", "\x1b[200~ab\x1b[201~c", "byte:a byte:b byte:c "},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.script), c.keys) << c.name;
}

}  // namespace
}  // namespace mirdan::terminal
