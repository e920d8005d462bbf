// The stop-word test and the search side's word signature.
#include "index/signature.hpp"

#include "index/character_class.hpp"

namespace mirdan::index {

bool is_stop_word(std::string_view upper_word) {
    for (const char* entry : kStopWords) {
        // Tested before the comparison, so an empty word stops at the end marker and gives false
        // instead of matching it.
        if (*entry == '\0') return false;
        if (upper_word == entry) return true;
    }
    return false;
}

Signature search_word_signature(std::string_view word) {
    std::uint8_t count = 0;
    std::uint16_t sum = 0;
    Signature signature;
    for (char ch : word) {
        auto c = static_cast<unsigned char>(ch);
        if (is_letter(c)) c = upper_case(c);
        // Wrapping here at 16 bits, or in count at 8, is harmless: signature_byte uses no higher
        // bits.
        sum = static_cast<std::uint16_t>(sum + c);
        ++count;
    }
    if (!word.empty()) {
        auto c = static_cast<unsigned char>(word[0]);
        signature.first = is_letter(c) ? upper_case(c) : c;
    }
    // "Cat" has 3 letters summing to 0xD8, which gives 0x83.
    signature.byte = signature_byte(count, sum);
    return signature;
}

}  // namespace mirdan::index
