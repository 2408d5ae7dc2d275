/*
 * Prints the value in scientific form first, reads the decimal exponent back from that text, and
 * uses it to choose between fixed notation and a mantissa with an exponent.
 */
#include "platform/float_to_str.h"

#include <cmath>
#include <cstdlib>

#include "floats/float_text.h"

namespace {

constexpr int significant_digits = 15;

void StripTrailingZeros(std::string& digits) {
    // Without a point the zeros belong to the number: 100 must not become 1.
    if (digits.find('.') == std::string::npos) return;
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
}


}  // namespace

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // The exponent is read off the value as rounded to 15 digits, so that
    // 999999999999999.9 counts as 1E15.
    const std::string scientific = floats::Printed(value, 'e', significant_digits - 1);
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    if (exponent >= -5 && exponent <= 14) {
        // Decimals shrink as the exponent grows, which keeps 15 significant digits: 1000 has
        // exponent 3 and gets 11 decimals.
        std::string fixed = floats::Printed(value, 'f', significant_digits - 1 - exponent);
        StripTrailingZeros(fixed);
        return fixed;
    }
    std::string mantissa = scientific.substr(0, e);
    StripTrailingZeros(mantissa);
    return mantissa + "E" + std::to_string(exponent);
}
