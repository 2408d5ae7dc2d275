#include "io/exact_numbers.h"

#include <charconv>
#include <cmath>

std::string HexFloat(double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::hex).ptr;
    const std::string digits(text, end);
    const char* sign = std::signbit(v) ? "-" : "";
    if (!std::isfinite(v)) return sign + digits;
    return sign + ("0x" + digits);
}

std::string Decimal17(double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17).ptr;
    return std::string(text, end);
}
