// The portable forms against the C++ library's own to_chars and
// from_chars, byte for byte, on doubles of every kind: the WebAssembly
// build, which has only the portable forms, then writes what this one does.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "floats/float_bits.h"
#include "floats/float_text.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

// The pack picks the to_chars overload: nothing for the shortest form, a format, or a format with
// a precision. The error code is not looked at, so callers must ask for text that fits 64
// characters.
template <class... Format>
std::string Library(double v, Format... format) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v, format...).ptr);
}

// Random bit patterns (every exponent), doubles near powers of two and
// ten (where the rounding interval is lopsided or the digits are few),
// whole numbers, short decimals, subnormals and the extremes.
std::vector<double> Doubles() {
    // The fixed seed repeats the same bit patterns on every run. The standard does not fix what
    // the distributions below make of the engine, so their values may differ between libraries;
    // the tests need no particular ones.
    std::mt19937_64 random(20261224);
    std::vector<double> values{0.0, -0.0, 1.0, 0.1, 0.2, 0.3, 1e-4, 1e-5, 123456.0, 1e15, 1e16, 1e17, 1e20, 1e21,
                               1e22, 1e23, 5e-324, 1e-310, 2.2250738585072009e-308, 2.2250738585072014e-308,
                               std::numeric_limits<double>::max(), 9007199254740993.0, 0.5, 2.5, 1.5e300};
    for (int i = 0; i < 200000; ++i) {
        const double v = DoubleOf(random());
        // An all-ones exponent means infinity or NaN, about 1 pattern in 2048, so some 100 of the
        // 200000 are dropped. NaNs must stay out because the read-back test compares bits, and
        // plain "nan" does not carry the payload.
        if (std::isfinite(v)) values.push_back(v);
    }
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        // At e = 1023, 2 * p overflows to infinity, which still serves nextafter as the upward
        // direction.
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p + 1), -p});
    }
    for (int e = -320; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        // At e = 308, 3 * p and 7.25 * p exceed the largest double and become infinity, so a test
        // that walks this list must cope with inf.
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, std::numeric_limits<double>::infinity()), 3 * p, 7.25 * p});
    }
    std::uniform_int_distribution<long long> whole(-(1LL << 60), 1LL << 60);
    std::uniform_int_distribution<int> digits(0, 999999), places(0, 12);
    for (int i = 0; i < 50000; ++i) {
        // The product binds before the shift, so 0 to 48 bits go, in steps of 4. A shift of 48
        // leaves magnitudes up to 4096; no shift leaves numbers past 2^53, which the cast may have
        // to round.
        values.push_back(static_cast<double>(whole(random) >> places(random) * 4));
        values.push_back(digits(random) / std::pow(10.0, places(random)));
    }
    return values;
}

TEST(FloatText, ThePortableFormsWriteWhatToCharsWrites) {
    int wrong = 0;
    for (double v : Doubles()) {
        const std::string shortest = Library(v), scientific = Library(v, std::chars_format::scientific),
                          hex = Library(v, std::chars_format::hex);
        if (floats::portable::Shortest(v) != shortest || floats::portable::ShortestScientific(v) != scientific ||
            floats::portable::HexDigits(v) != hex) {
            ADD_FAILURE() << shortest << " | " << floats::portable::Shortest(v) << " / " << scientific << " | "
                          << floats::portable::ShortestScientific(v) << " / " << hex << " | "
                          << floats::portable::HexDigits(v);
            // ADD_FAILURE lets the loop go on, so the count ends the test after ten mismatches
            // instead of printing one for each value.
            if (++wrong == 10) return;
        }
    }
}

TEST(FloatText, TheirTextReadsBackToTheSameBits) {
    for (double v : Doubles()) {
        double decimal = 0, hex = 0;
        ASSERT_TRUE(floats::portable::ReadDecimal(floats::portable::Shortest(v), decimal)) << v;
        ASSERT_TRUE(floats::portable::ReadHexDigits(floats::portable::HexDigits(v), hex)) << v;
        // Bits are compared, not values: -0.0 == 0.0 would hide a lost sign.
        ASSERT_EQ(BitsOf(decimal), BitsOf(v)) << floats::portable::Shortest(v);
        ASSERT_EQ(BitsOf(hex), BitsOf(v)) << floats::portable::HexDigits(v);
    }
}

TEST(FloatText, TheNotFiniteAreWrittenAsToCharsWritesThem) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Doubles() yields no NaN, so both signs of it are tried here.
    for (double v : {inf, -inf, nan, -nan}) {
        EXPECT_EQ(floats::portable::Shortest(v), Library(v));
        EXPECT_EQ(floats::portable::ShortestScientific(v), Library(v, std::chars_format::scientific));
        EXPECT_EQ(floats::portable::HexDigits(v), Library(v, std::chars_format::hex));
        for (char conversion : {'g', 'e', 'f'}) {
            const std::chars_format format = conversion == 'g'   ? std::chars_format::general
                                             : conversion == 'e' ? std::chars_format::scientific
                                                                 : std::chars_format::fixed;
            EXPECT_EQ(floats::Printed(v, conversion, 6), Library(v, format, 6));
        }
    }
}

TEST(FloatText, PrintedIsToCharsWithAPrecision) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> precision(0, 20);
    for (double v : Doubles()) {
        const int p = precision(random);
        ASSERT_EQ(floats::Printed(v, 'g', p), Library(v, std::chars_format::general, p)) << v;
        ASSERT_EQ(floats::Printed(v, 'e', p), Library(v, std::chars_format::scientific, p)) << v;
        // Fixed notation writes every digit before the point. Below 1e30 that is at most 30
        // digits, so with a sign, the point and 20 decimals the text takes 52 characters and fits
        // Library's buffer; 1e300 would not.
        if (std::fabs(v) < 1e30) {
            ASSERT_EQ(floats::Printed(v, 'f', p), Library(v, std::chars_format::fixed, p)) << v;
        }
    }
}

// What from_chars makes of each text, whole: read or refused, and the bits.
TEST(FloatText, ThePortableReadsReadWhatFromCharsReads) {
    // 2.4703282292062327e-324 and 2.4703282292062328e-324 lie on either side of half the smallest
    // subnormal, so the last digit decides which way they round.
    const char* decimals[] = {"1",        "-1",     "1.",      ".5",       "1e5",       "1E+5",     "1e-5",
                              "0",        "-0",     "00012.5", "1e400",    "-1e400",    "1e-400",   "2e-324",
                              "3e-324",   "1e-310", "inf",     "-INF",     "Infinity",  "nan",      "-nan",
                              "nan(12)",  "",       "-",       ".",        "1e",        "1e+",      "+1",
                              " 1",       "1 ",     "0x1",     "1.5e3x",   "infinit",   "1..2",     "--1",
                              "1e5.5",    "e5",     "0.0e999", "1_000",    "2.4703282292062327e-324",
                              "2.4703282292062328e-324",      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531706655600000000"};
    // Near the bottom, 1.8p-1075 is three quarters of the smallest subnormal 1p-1074, 1p-1075 is
    // exactly half, and 1.0000000000001p-1075 just over half. Near the top, 1.fffffffffffff8p+1023
    // is midway between the largest double and 2^1024.
    const char* hexes[] = {"1p+1", "1.8", "1p1025", "1p-1080", "1p-1074", "1.8p-1075", "0.8p-1074", "1p-1075",
                           "1.0000000000001p-1075", "inf", "nan", "1.", "1p", "ffffffffffffffffffffp0", ".8p1",
                           "1P+3", "x1", "0x1", "-1.fffffffffffffp+1023", "1.fffffffffffff8p+1023", "g", "1p+", ""};
    for (bool hex : {false, true}) {
        for (const char* text : hex ? std::vector<const char*>(std::begin(hexes), std::end(hexes))
                                    : std::vector<const char*>(std::begin(decimals), std::end(decimals))) {
            const std::string_view t(text);
            // None of the texts spells 42, so a refused read that still wrote to got would show.
            double expected = 42, got = 42;
            const auto r = std::from_chars(t.data(), t.data() + t.size(), expected,
                                           hex ? std::chars_format::hex : std::chars_format::general);
            // from_chars succeeds on a usable prefix: 1.5e3x gives 1500 with ptr left at the x.
            // Asking for ptr at the end turns that into a refusal.
            const bool library = r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
            const bool portable = hex ? floats::portable::ReadHexDigits(t, got) : floats::portable::ReadDecimal(t, got);
            // Fatal, since the branches below take it that the two verdicts agree.
            ASSERT_EQ(portable, library) << (hex ? "hex " : "") << '"' << text << '"';
            if (!library) {
                EXPECT_EQ(got, 42) << text;  // left as it was
            } else if (std::isnan(expected)) {
                // NaN payloads are not compared, just the sign.
                EXPECT_TRUE(std::isnan(got)) << text;
                EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
            } else {
                EXPECT_EQ(BitsOf(got), BitsOf(expected)) << text;
            }
        }
    }
}

// A program that sets the user's locale (the window does) still gets '.'.
TEST(FloatText, TheLocaleIsNeverSeen) {
    const DecimalCommaLocale comma;
    // Fatal: without the comma locale in force, the checks below would prove nothing.
    ASSERT_TRUE(comma.Set());
    double read = 0;
    EXPECT_EQ(floats::Printed(2.5, 'f', 2), "2.50");
    EXPECT_EQ(floats::Printed(2.5, 'g', 17), "2.5");
    EXPECT_EQ(floats::portable::Shortest(0.1), "0.1");
    EXPECT_EQ(floats::portable::Shortest(1.0 / 3), "0.3333333333333333");
    EXPECT_TRUE(floats::portable::ReadDecimal("2.5", read));
    EXPECT_EQ(read, 2.5);
    EXPECT_FALSE(floats::portable::ReadDecimal("2,5", read));
}

}  // namespace
