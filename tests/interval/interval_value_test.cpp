/*
 * Checks a single interval as a stored value: what each constructor leaves in the fields, what
 * copying and the setters change, and how the reading functions interpret the result. The fields
 * and the functions can disagree, because a point made from one number keeps -999 in sup while Sup
 * returns inf. For that reason the tests look at raw fields and at accessor results separately.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "interval/interval.h"
#include "tests/support/interval_fields.h"

namespace {

TEST(IntervalConstruction, DefaultIsThePointZero) {
    const interval x;
    EXPECT_EQ(x.inf, 0.0);
    EXPECT_EQ(x.sup, -999.0);
    EXPECT_FALSE(x.wide);
    EXPECT_FALSE(x.empty);
    EXPECT_TRUE(HasRange(x, {0, 0, false}));
    EXPECT_EQ(Width(x), 0.0);
}

// With wide clear, Sup ignores the stored sup, so code that reads the field directly would see
// -999 where the value is 5.
TEST(IntervalConstruction, OneRealIsAPointWhoseSupReadsInf) {
    const interval x(5.0);
    EXPECT_EQ(x.sup, -999.0);
    EXPECT_EQ(Sup(x), 5.0);
    EXPECT_EQ(Width(x), 0.0);
    EXPECT_EQ(Center(x), 5.0);
}

TEST(IntervalConstruction, TwoRealsInEitherOrder) {
    const interval reversed(3, 1);
    EXPECT_EQ(reversed.inf, 1.0);
    EXPECT_EQ(reversed.sup, 3.0);
    EXPECT_TRUE(reversed.wide);

    // Equal ends also give a point, but here the stored sup is the real bound 2, not -999.
    const interval equal(2, 2);
    EXPECT_FALSE(equal.wide);
    EXPECT_EQ(equal.sup, 2.0);
    EXPECT_EQ(Sup(equal), 2.0);
}

TEST(IntervalCopy, CopyConstructionNormalisesAssignmentDoesNot) {
    interval source(1, 3);
    SetInf(source, 3);  // wide still set, bounds now equal
    ASSERT_TRUE(source.wide);

    const interval copied(source);
    EXPECT_FALSE(copied.wide);

    interval assigned;
    // Assignment copies the fields as they are, so a wide interval with equal bounds survives it
    // but not a copy construction.
    assigned = source;
    EXPECT_TRUE(assigned.wide);
    EXPECT_EQ(assigned.inf, 3.0);
    EXPECT_EQ(assigned.sup, 3.0);
}

// Normalising on copy concerns equal bounds; crossed ones such as [3,2] are neither swapped nor
// cleared of wide.
TEST(IntervalCopy, CopyKeepsEmptyAndCrossedBounds) {
    const interval source = Empty(3, 2);
    const interval copied(source);
    EXPECT_TRUE(copied.empty);
    EXPECT_TRUE(copied.wide);
    EXPECT_EQ(copied.inf, 3.0);
    EXPECT_EQ(copied.sup, 2.0);
}

// A point has no upper bound of its own to move, so the call leaves even the stored field alone.
TEST(IntervalSetters, SetSupOnAPointDoesNothing) {
    interval x(7.0);
    SetSup(x, 9);
    EXPECT_TRUE(HasRange(x, {7, 7, false}));
    EXPECT_EQ(x.sup, -999.0);
}

TEST(IntervalSetters, SetInfOnAPointMovesThePoint) {
    interval x(7.0);
    SetInf(x, 4);
    EXPECT_TRUE(HasRange(x, {4, 4, false}));
}

// Moving the lower bound past the upper one leaves [5,3] crossed and the width at 3 - 5 = -2.
// Callers have to keep the order themselves.
TEST(IntervalSetters, SetInfNeitherReordersNorClearsWide) {
    interval x(1, 3);
    SetInf(x, 5);
    EXPECT_EQ(x.inf, 5.0);
    EXPECT_EQ(x.sup, 3.0);
    EXPECT_TRUE(x.wide);
    EXPECT_EQ(Width(x), -2.0);
}

// 1e308 + 1.5e308 passes the largest double, about 1.8e308, before the halving can bring it back.
TEST(IntervalCenter, AddsTheBoundsBeforeHalving) {
    // (a + b) * 0.5 overflows where a + (b - a) * 0.5 would not.
    const interval x(1e308, 1.5e308);
    EXPECT_TRUE(std::isinf(Center(x)));
    EXPECT_EQ(Center(interval(1, 2)), 1.5);
    EXPECT_EQ(Center(interval(-1000, 1000)), 0.0);
}

struct ContainsCase {
    double v;
    interval x;
    bool expected;
};

// The empty flag overrides the bounds, so 2 is not in an empty [1,3]. The default interval
// contains 0 despite its stored sup of -999.
TEST(IntervalContains, BothEndsIncludedAndEmptyContainsNothing) {
    const ContainsCase cases[] = {
        {3, interval(1, 3), true},  {1, interval(1, 3), true},  {2, interval(1, 3), true},
        {0.5, interval(1, 3), false}, {3.5, interval(1, 3), false}, {5, interval(5.0), true},
        {2, Empty(1, 3), false},    {0, interval(), true},
    };
    for (const ContainsCase& c : cases)
        EXPECT_EQ(Contains(c.v, c.x), c.expected) << c.v << " in " << c.x;
}

TEST(IntervalIsSubset, ComparesStoredBoundsOnly) {
    const interval x(1, 2);
    EXPECT_TRUE(IsSubset(x, x));
    EXPECT_TRUE(IsSubset(interval(1, 2), interval(1, 3)));
    EXPECT_FALSE(IsSubset(interval(0, 2), interval(1, 3)));
    EXPECT_FALSE(IsSubset(interval(1, 4), interval(1, 3)));
    // The empty flags are not consulted.
    EXPECT_FALSE(IsSubset(Empty(0, 5), interval(1, 3)));
    // True on the bounds alone, as 0 <= 1 and 2 <= 5. IsSubset on boxes differs: it does consult
    // the box's empty flag.
    EXPECT_TRUE(IsSubset(interval(1, 2), Empty(0, 5)));
}

}  // namespace
