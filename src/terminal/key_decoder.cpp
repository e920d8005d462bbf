// Escape sequences and UTF-8 characters, each one key. A byte that cannot continue what it
// follows is not lost: it starts the next key.
#include "terminal/key_decoder.hpp"

namespace mirdan::terminal {

namespace {

constexpr unsigned char kEsc = 0x1B;
// No terminal key is longer; anything past it is read as the start of further keys.
constexpr std::size_t kLongestSequence = 32;

KeyType csi_key(const std::string& bytes) {
    // bytes is ESC [ parameters final; a parameter list "1;5" (a modifier) names the same key.
    char final = bytes.back();
    std::string params = bytes.substr(2, bytes.size() - 3);
    bool plain = params.empty() || params.starts_with("1;");
    switch (final) {
    case 'A': return plain ? KeyType::up : KeyType::other;
    case 'B': return plain ? KeyType::down : KeyType::other;
    case 'C': return plain ? KeyType::right : KeyType::other;
    case 'D': return plain ? KeyType::left : KeyType::other;
    case 'H': return plain ? KeyType::home : KeyType::other;
    case 'F': return plain ? KeyType::end : KeyType::other;
    case '~':
        if (params == "1" || params == "7") return KeyType::home;
        if (params == "4" || params == "8") return KeyType::end;
        if (params == "3") return KeyType::del;
        return KeyType::other;
    default: return KeyType::other;
    }
}

KeyType ss3_key(char final) {
    switch (final) {
    case 'A': return KeyType::up;
    case 'B': return KeyType::down;
    case 'C': return KeyType::right;
    case 'D': return KeyType::left;
    case 'H': return KeyType::home;
    case 'F': return KeyType::end;
    default: return KeyType::other;
    }
}

int continuation_bytes(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

}  // namespace

int KeyDecoder::next_byte(int timeout_ms) {
    if (pending_ >= 0) {
        int b = pending_;
        pending_ = -1;
        return b;
    }
    return source_.next_byte(timeout_ms);
}

Key KeyDecoder::next_key() {
    for (;;) {
        Key key = decode();
        if (key.bytes == "\x1b[200~" || key.bytes == "\x1b[201~") continue;
        return key;
    }
}

Key KeyDecoder::decode() {
    Key key;
    int b = next_byte(-1);
    if (b < 0) return key;   // end_of_input
    key.bytes.push_back(static_cast<char>(b));
    if (b == kEsc) {
        int next = next_byte(kEscapeWaitMs);
        if (next < 0) {
            key.type = KeyType::escape;
            return key;
        }
        key.bytes.push_back(static_cast<char>(next));
        if (next == '[' || next == 'O') return sequence(std::move(key));
        key.type = KeyType::other;   // ESC and a key, as a terminal sends Alt with it
        return key;
    }
    if (b < 0x80) {
        key.type = KeyType::byte;
        key.byte = static_cast<unsigned char>(b);
        return key;
    }
    key.type = KeyType::other;
    int more = continuation_bytes(b);
    for (int i = 0; i < more; ++i) {
        int c = next_byte(kEscapeWaitMs);
        if (c < 0) return key;
        if ((c & 0xC0) != 0x80) {
            pending_ = c;
            return key;
        }
        key.bytes.push_back(static_cast<char>(c));
    }
    if (more > 0) key.type = KeyType::character;
    return key;
}

// The rest of ESC [ or ESC O: parameter and intermediate bytes up to the final byte.
Key KeyDecoder::sequence(Key key) {
    bool csi = key.bytes[1] == '[';
    key.type = KeyType::other;
    while (key.bytes.size() < kLongestSequence) {
        int c = next_byte(kEscapeWaitMs);
        if (c < 0) return key;
        if (c < 0x20 || c > 0x7E) {   // no part of a sequence: the start of the next key
            pending_ = c;
            return key;
        }
        key.bytes.push_back(static_cast<char>(c));
        if (!csi) {
            key.type = ss3_key(static_cast<char>(c));
            return key;
        }
        if (c >= 0x40) {
            key.type = csi_key(key.bytes);
            return key;
        }
    }
    return key;
}

}  // namespace mirdan::terminal
