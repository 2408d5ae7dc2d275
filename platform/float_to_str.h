#pragma once

#include <string>

// The decimal text of a real with 15 significant digits, trailing zeros and
// a trailing point removed, '.' as the separator whatever the locale. Fixed
// notation when the decimal exponent of the rounded value is from -5 to 14,
// otherwise mantissa, "E" and exponent: -1000 gives "-1000", 0.2 gives
// "0.2", 1e20 gives "1E20", 1.5e-7 gives "1.5E-7".
std::string FloatToStr(double value);
