/*
 * Takes the sign and the hex prefix off a number before handing the rest to the digit readers, and
 * trims blanks from text.
 */
#include "io/number_text.h"

#include "floats/float_text.h"

bool ParseNumber(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        hex = true;
    }
    // Comes after both prefixes are gone, so "--5", "0x-5" and a lone "-" all fail here.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    if (!(hex ? floats::ReadHexDigits(text, value) : floats::ReadDecimal(text, value))) return false;
    if (negative) value = -value;
    return true;
}

std::string_view WithoutBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // For "  7 " first and last are both 2, so the length is 1.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
