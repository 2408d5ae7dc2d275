/*
 * Holds ParseParameterRange to the form name=lo,hi, with an identifier as the name and two finite
 * bounds in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/parameter_range.h"

namespace {

TEST(ParameterRange, NameEqualsLowCommaHigh) {
    const struct {
        const char* text;
        const char* name;
        double lo, hi;
    } good[] = {
        {"p1=-1000,1000", "p1", -1000, 1000},
        {"k_2=0x1p-4,0.5", "k_2", 0.0625, 0.5},
        {"_a=3,3", "_a", 3, 3},
        {"a=-1e-3,+2", "a", -1e-3, 2},
    };
    // Bounds are compared exactly, so 0x1p-4 must give 0.0625 to the bit. Equal bounds, as in 3,3,
    // are a valid range.
    for (const auto& row : good) {
        ParameterRange r;
        ASSERT_TRUE(ParseParameterRange(row.text, r)) << row.text;
        EXPECT_EQ(r.name, row.name);
        EXPECT_EQ(r.lo, row.lo);
        EXPECT_EQ(r.hi, row.hi);
    }
    for (const char* bad : {"", "a", "a=1", "a=2,1", "a=1,2,3", "1a=0,1", "a-b=0,1", "=0,1", "a=,1", "a=0,",
                            "a=--1,1", "a=0,inf", "a=nan,1", "a=0,1x", "a b=0,1"}) {
        ParameterRange r;
        EXPECT_FALSE(ParseParameterRange(bad, r)) << bad;
    }
}

}  // namespace
