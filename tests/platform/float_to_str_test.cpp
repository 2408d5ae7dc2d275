/*
 * Compares the text FloatToStr gives for a double with an exact expected string. One table covers
 * the choice between fixed and exponent form, another the values that rounding carries up to or
 * holds just below a power of ten. The other tests cover non-finite values and a locale with a
 * decimal comma, which must be set before the conversions it is meant to disturb.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <clocale>
#include <cmath>
#include <string>

#include "platform/float_to_str.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

struct Case {
    double value;
    const char* text;
};

TEST(FloatToStr, FifteenDigitsFixedOrExponent) {
    // The fixed form reaches down to 1e-5 and up to 15 digits before the point: 9.99e-6 already
    // takes an exponent, and so does 1e15, while 123456789012345 stays whole. Negative zero loses
    // its sign.
    const Case cases[] = {
        {-1000, "-1000"},
        {1000, "1000"},
        {0.2, "0.2"},
        {0.35000000000000003, "0.35"},
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {0.00025, "0.00025"},
        {1e-5, "0.00001"},
        {1.5e-5, "0.000015"},
        {9.99e-6, "9.99E-6"},
        {1.5e-7, "1.5E-7"},
        {1e20, "1E20"},
        {-2.5e-300, "-2.5E-300"},
        {123456789012345, "123456789012345"},
        {999999999999999.9, "1E15"},  // rounds up into the exponent form
        {1e15, "1E15"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.26411351917658549, "0.264113519176585"},
        {99999999.0, "99999999"},
        {-1e-5, "-0.00001"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(FloatToStr, NonFiniteValues) {
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(INFINITY), "INF");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

// The exponent is that of the value rounded to 15 digits, not of the value:
// just below a power of ten, the two differ.
TEST(FloatToStr, JustBelowAPowerOfTen) {
    const std::pair<double, const char*> rows[] = {
        {999.9999999999994, "999.999999999999"},
        {9.9999999999999932e-7, "9.99999999999999E-7"},
        {99999.99999999999, "100000"},
        {0.00099999999999999991, "0.001"},
        {999999999999999.9, "1E15"},
    };
    for (const auto& [value, text] : rows) EXPECT_EQ(FloatToStr(value), text) << value;
}

TEST(FloatToStr, PointWhateverTheLocale) {
    const DecimalCommaLocale comma;
    // Ends the test if the locale did not change, since the checks below would then pass without
    // proving anything.
    ASSERT_TRUE(comma.Set());
    EXPECT_EQ(FloatToStr(0.2), "0.2");
    EXPECT_EQ(FloatToStr(-1.5E-7), "-1.5E-7");
}

}  // namespace
