#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <clocale>
#include <cmath>
#include <string>

#include "platform/float_to_str.h"

namespace {

struct Case {
    double value;
    const char* text;
};

TEST(FloatToStr, FifteenDigitsFixedOrExponent) {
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

// A decimal-comma locale made for the test from the system's locale sources
// (package locales), so that the test runs wherever the project's setup ran.
TEST(FloatToStr, PointWhateverTheLocale) {
    char folder[] = "/tmp/sivia-locale-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) makes the locale";
    setenv("LOCPATH", folder, 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char printed[32];
    std::snprintf(printed, sizeof printed, "%g", 0.5);
    EXPECT_STREQ(printed, "0,5") << "the locale has a decimal comma";
    EXPECT_EQ(FloatToStr(0.2), "0.2");
    EXPECT_EQ(FloatToStr(-1.5E-7), "-1.5E-7");
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    std::system((std::string("rm -rf ") + folder).c_str());
}

}  // namespace
