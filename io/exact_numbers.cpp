/*
 * Writes doubles as exact text; the hex form takes its sign from signbit, so negative zero keeps
 * it.
 */
#include "io/exact_numbers.h"

#include <cmath>

#include "floats/float_text.h"

std::string HexFloat(double v) {
    const std::string digits = floats::HexDigits(std::fabs(v));
    const char* sign = std::signbit(v) ? "-" : "";
    if (!std::isfinite(v)) return sign + digits;
    return sign + ("0x" + digits);
}

std::string Decimal17(double v) {
    return floats::Printed(v, 'g', 17);
}
