#pragma once

#include <string>
#include <string_view>

// Doubles as text and back, exactly as std::to_chars and std::from_chars
// give and read them, in every locale, on C++ libraries that lack the
// floating-point forms of those (the WebAssembly build's). Where the
// library has them they are used; the portable forms are the same bytes
// and are held to them by the tests.
namespace floats {

// The fewest digits that read back to v, in fixed or scientific notation
// whichever is shorter: to_chars(v).
std::string Shortest(double v);
// The same digits, always in scientific notation: "1e-04", "1.5e+20".
std::string ShortestScientific(double v);
// The hex digits of v without "0x": "1.8p+1", "0.0000000000001p-1022".
std::string HexDigits(double v);
// printf's %.*g, %.*e or %.*f in the C locale (`conversion` 'g', 'e', 'f').
std::string Printed(double v, char conversion, int precision);

// The whole text as from_chars reads a decimal ("1.5e3", "inf", "nan") or
// hex digits without "0x" ("1.8p+1"): an optional '-' and nothing else
// around the number. False for any other text, and for a number out of
// the double's range (one that rounds to an infinity, or to zero from
// digits that are not all zero).
bool ReadDecimal(std::string_view text, double& value);
bool ReadHexDigits(std::string_view text, double& value);

// The forms above as built on the C library alone, whatever the C++
// library has.
namespace portable {
std::string Shortest(double v);
std::string ShortestScientific(double v);
std::string HexDigits(double v);
bool ReadDecimal(std::string_view text, double& value);
bool ReadHexDigits(std::string_view text, double& value);
}  // namespace portable

}  // namespace floats
