/*
 * Converts doubles to text and back, through std::to_chars and std::from_chars where the library
 * has their floating-point forms and through the portable namespace elsewhere. Printed goes
 * through snprintf in both builds.
 */
#include "floats/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <version>

#include "floats/c_locale.h"

namespace floats {

#if defined(__cpp_lib_to_chars)

namespace {

template <class... Format>
std::string ToChars(double v, Format... format) {
    // The result's error code is not looked at, so the buffer must hold every form; the longest,
    // such as -2.2250738585072014e-308, takes 24 characters.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v, format...).ptr);
}

bool FromChars(std::string_view text, double& value, std::chars_format format) {
    double read = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read, format);
    // Requiring end at the text's end refuses "1.5x", where from_chars stops at the x. On failure
    // value keeps what it had.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    value = read;
    return true;
}

}  // namespace

std::string Shortest(double v) { return ToChars(v); }
std::string ShortestScientific(double v) { return ToChars(v, std::chars_format::scientific); }
std::string HexDigits(double v) { return ToChars(v, std::chars_format::hex); }
bool ReadDecimal(std::string_view text, double& value) { return FromChars(text, value, std::chars_format::general); }
bool ReadHexDigits(std::string_view text, double& value) { return FromChars(text, value, std::chars_format::hex); }

#else

std::string Shortest(double v) { return portable::Shortest(v); }
std::string ShortestScientific(double v) { return portable::ShortestScientific(v); }
std::string HexDigits(double v) { return portable::HexDigits(v); }
bool ReadDecimal(std::string_view text, double& value) { return portable::ReadDecimal(text, value); }
bool ReadHexDigits(std::string_view text, double& value) { return portable::ReadHexDigits(text, value); }

#endif

std::string Printed(double v, char conversion, int precision) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const char format[] = {'%', '.', '*', conversion, '\0'};
    CLocaleScope c;
    // The first call only measures, as the length varies widely: 1e308 with 'f' has 309 digits
    // before the point.
    const int size = std::snprintf(nullptr, 0, format, precision, v);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    // The extra byte is the terminator, which lands on the string's own closing null.
    std::snprintf(text.data(), text.size() + 1, format, precision, v);
    return text;
}

}  // namespace floats
