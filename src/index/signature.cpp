// The stop-word list and the search side's word signature.
#include "index/signature.hpp"

#include "index/character_class.hpp"

namespace mirdan::index {

const std::array<const char*, 91> kStopWords = {
    "A", "ABOVE", "AFTER", "ALL", "ALSO", "ALTHOUGH", "AM", "ARE", "AMONG", "AN",
    "AS", "AT", "AND", "BE", "BECAUSE", "BEEN", "BEFORE", "BESIDE", "BUT", "BY",
    "COULD", "DOWN", "FEW", "FOR", "FROM", "HAD", "HIS", "HER", "HIM", "HOWEVER",
    "I", "IN", "IF", "IT", "IS", "INTO", "LITTLE", "MANY", "MAY", "MUCH",
    "MUST", "MOST", "NO", "NOR", "NOT", "OF", "ONLY", "ON", "OR", "ONCE",
    "OUR", "OUT", "OFTEN", "SEEM", "SEEMS", "SO", "SOME", "SUCH", "SINCE", "THAT",
    "THAN", "THE", "THEIR", "THEN", "THEM", "THERE", "THEREFORE", "THESE", "THIS", "THOSE",
    "THROUGH", "THUS", "TO", "TOO", "UPON", "UNTIL", "VERY", "WAS", "WE", "WHAT",
    "WHEN", "WHICH", "WHILE", "WHO", "WITH", "WITHOUT", "WOULD", "WHERE", "YOU", "YOUR",
    "",
};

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
