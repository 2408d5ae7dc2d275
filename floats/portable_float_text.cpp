// The shortest digits by the C library's correctly rounded printf and
// strtod: the nearest p-digit decimal to v, or failing that its neighbour
// on v's side (where v's rounding interval is lopsided, at a power of
// two), is the only p-digit candidate that can read back; a p that works
// makes every larger p work, so p is found by bisection.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "floats/c_locale.h"
#include "floats/float_bits.h"
#include "floats/float_text.h"

namespace floats::portable {
namespace {

constexpr int max_digits = 17;  // always enough for a double

// d.ddd × 10^exponent, `digits` without the point.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Within a CLocaleScope.
Decimal Nearest(double a, int p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", p - 1, a);
    Decimal d;
    const char* c = text;
    for (; *c != 'e'; ++c)
        if (*c != '.') d.digits += *c;
    d.exponent = std::atoi(c + 1);
    return d;
}

double ValueOf(const Decimal& d) {
    const std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    return std::strtod(text.c_str(), nullptr);
}

// One unit of the last digit up or down, keeping p digits.
Decimal Neighbour(Decimal d, bool up) {
    std::string& s = d.digits;
    std::size_t i = s.size();
    if (up) {
        while (i > 0 && s[i - 1] == '9') s[--i] = '0';
        if (i == 0) {
            s = "1" + s.substr(0, s.size() - 1);
            ++d.exponent;
        } else {
            ++s[i - 1];
        }
    } else {
        while (i > 0 && s[i - 1] == '0') s[--i] = '9';
        --s[i - 1];
        if (s[0] == '0') {
            s = s.substr(1) + "9";
            --d.exponent;
        }
    }
    return d;
}

std::optional<Decimal> ReadsBack(double a, int p) {
    const Decimal nearest = Nearest(a, p);
    const double back = ValueOf(nearest);
    if (back == a) return nearest;
    const Decimal other = Neighbour(nearest, back < a);
    if (ValueOf(other) == a) return other;
    return std::nullopt;
}

// For a positive finite a.
Decimal ShortestDigits(double a) {
    CLocaleScope c;
    int lo = 1, hi = max_digits;
    Decimal found = *ReadsBack(a, hi);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (std::optional<Decimal> d = ReadsBack(a, mid)) {
            found = *d;
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return found;
}

std::string ScientificOf(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    return text + (d.exponent < 0 ? "e-" : "e+") + (e < 10 ? "0" : "") + std::to_string(e);
}

std::string FixedOf(const Decimal& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    if (n <= d.exponent + 1) return d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - n), '0');
    const std::size_t point = static_cast<std::size_t>(d.exponent) + 1;
    return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

std::optional<std::string> NotFinite(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    return std::nullopt;
}

bool IsDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

bool NoCaseIs(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != word[i]) return false;
    return true;
}

// "inf", "infinity", "nan" or "nan(" letters, digits and '_' ")".
bool IsSpecial(std::string_view t) {
    if (NoCaseIs(t, "inf") || NoCaseIs(t, "infinity") || NoCaseIs(t, "nan")) return true;
    if (t.size() < 5 || !NoCaseIs(t.substr(0, 4), "nan(") || t.back() != ')') return false;
    for (char c : t.substr(4, t.size() - 5))
        if (!IsDigit(c, false) && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && c != '_') return false;
    return true;
}

// Digits with at most one point among them, at least one digit, then an
// optional exponent (e or p, a sign, digits); `nonzero` tells whether a
// digit of the mantissa is not 0.
bool IsNumber(std::string_view t, bool hex, bool& nonzero) {
    std::size_t i = 0, digits = 0;
    bool point = false;
    nonzero = false;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point) {
            point = true;
        } else if (IsDigit(t[i], hex)) {
            ++digits;
            nonzero = nonzero || t[i] != '0';
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i == t.size()) return true;
    if ((t[i] | 0x20) != (hex ? 'p' : 'e')) return false;
    if (++i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!IsDigit(t[i], false)) return false;
    return true;
}

bool Read(std::string_view text, double& value, bool hex) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    bool nonzero = false;
    const bool special = IsSpecial(text);
    if (!special && !IsNumber(text, hex, nonzero)) return false;
    const std::string whole = (negative ? "-" : "") + std::string(special || !hex ? "" : "0x") + std::string(text);
    double read;
    {
        CLocaleScope c;
        read = std::strtod(whole.c_str(), nullptr);
    }
    if (!special && (std::isinf(read) || (read == 0 && nonzero))) return false;
    value = read;
    return true;
}

}  // namespace

std::string Shortest(double v) {
    if (std::optional<std::string> special = NotFinite(v)) return *special;
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0) return sign + "0";
    const Decimal d = ShortestDigits(std::fabs(v));
    const std::string fixed = FixedOf(d), scientific = ScientificOf(d);
    if (scientific.size() < fixed.size()) return sign + scientific;
    // A whole number in fixed notation is written exactly, every digit
    // of the double's value, as to_chars writes it.
    if (d.exponent + 1 >= static_cast<int>(d.digits.size())) return Printed(v, 'f', 0);
    return sign + fixed;
}

std::string ShortestScientific(double v) {
    if (std::optional<std::string> special = NotFinite(v)) return *special;
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0) return sign + "0e+00";
    return sign + ScientificOf(ShortestDigits(std::fabs(v)));
}

std::string HexDigits(double v) {
    if (std::optional<std::string> special = NotFinite(v)) return *special;
    const std::uint64_t bits = BitsOf(v);
    const std::string sign = bits >> 63 ? "-" : "";
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0) return sign + "0p+0";
    const int exponent = biased == 0 ? -1022 : biased - 1023;
    std::string text = sign + (biased == 0 ? "0" : "1");
    if (fraction != 0) {
        static const char hex[] = "0123456789abcdef";
        std::string digits;
        for (int shift = 48; shift >= 0; shift -= 4) digits += hex[(fraction >> shift) & 0xF];
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text + "p" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

bool ReadDecimal(std::string_view text, double& value) { return Read(text, value, false); }
bool ReadHexDigits(std::string_view text, double& value) { return Read(text, value, true); }

}  // namespace floats::portable
