// The stop-word test and the search side's word signature.
#include "index/signature.hpp"

#include "index/character_class.hpp"

namespace mirdan::index {

bool is_stop_word(std::string_view upper_word) {
    for (const char* entry : kStopWords) {
        if (*entry == '\0') return false;
        if (upper_word == entry) return true;
    }
    return false;
}

unsigned char search_word_signature(Console& console, char* word) {
    std::uint8_t count = 0;
    std::uint16_t sum = 0;
    for (char* p = word; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (is_letter(c)) {
            c = upper_case(c);
            *p = static_cast<char>(c);
        }
        sum = static_cast<std::uint16_t>(sum + c);
        ++count;
    }
    console.write("\n\n");
    return signature_byte(count, sum);
}

}  // namespace mirdan::index
