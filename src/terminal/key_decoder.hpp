// Turns the bytes a terminal sends into keys: one byte, one UTF-8 character, or one escape
// sequence (ESC [ ... final, ESC O final) each make one key. It never reads a descriptor itself.
#pragma once

#include <string>

namespace mirdan::terminal {

// Where the decoder takes its bytes from.
class ByteSource {
public:
    static constexpr int kEnd = -1;       // the input has ended
    static constexpr int kTimedOut = -2;  // nothing arrived within the time asked for
    virtual ~ByteSource() = default;
    // The next byte; timeout_ms < 0 waits as long as it takes.
    virtual int next_byte(int timeout_ms) = 0;
};

enum class KeyType {
    byte,        // one byte below 0x80 that is no escape (letters, digits, controls, DEL)
    character,   // one UTF-8 character of two to four bytes
    escape,      // ESC alone
    up, down, right, left, home, end, del,
    other,       // any other sequence (function keys, ESC with a key) or a byte that is no UTF-8
    end_of_input,
};

struct Key {
    KeyType type = KeyType::end_of_input;
    unsigned char byte = 0;   // for KeyType::byte
    std::string bytes;        // every byte the key was made of
};

class KeyDecoder {
public:
    // How long a lone ESC waits for the rest of a sequence, and each later byte of one.
    static constexpr int kEscapeWaitMs = 25;

    explicit KeyDecoder(ByteSource& source) : source_(source) {}
    // The next key; bracketed-paste markers are passed over, so that a paste reads as typed.
    Key next_key();
    // Forgets a byte read ahead and not yet part of a key (type-ahead being thrown away).
    void discard() { pending_ = -1; }

private:
    int next_byte(int timeout_ms);
    Key decode();
    Key sequence(Key key);

    ByteSource& source_;
    int pending_ = -1;   // a byte read past the end of the last key
};

}  // namespace mirdan::terminal
