/*
 * Checks boxes, which are arrays of intervals indexed from 1 that carry their own dimension and
 * empty flag. The tests follow a box from construction through deep copying and assignment to the
 * choice of its widest component, its bisection and the comparison of two boxes. Several set equal
 * bounds with wide still on, a state that the interval constructors do not produce, to show that
 * whole-box operations move components over unchanged.
 */
#include <gtest/gtest.h>

#include "interval/box.h"
#include "tests/support/interval_fields.h"

namespace {

// A component with equal bounds and wide set cannot be passed in, since building the interval
// clears wide; tests make it afterwards with SetInf.
box Box3(interval a, interval b, interval c) {
    box r(3, true);
    r[1] = a;
    r[2] = b;
    r[3] = c;
    return r;
}

// The second constructor argument sets wide on the components. A fresh wide component has sup -999
// below inf 0, so it must be assigned before its bounds mean anything.
TEST(BoxConstruction, ComponentsAreWideDefaultIntervals) {
    const box b(2, true);
    EXPECT_EQ(b.dim, 2);
    EXPECT_FALSE(b.empty);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(b[i].wide);
        EXPECT_EQ(b[i].inf, 0.0);
        EXPECT_EQ(b[i].sup, -999.0);
    }
    const box narrow(3, false);
    EXPECT_FALSE(narrow[3].wide);
}

TEST(BoxCopy, IsDeepAndKeepsUnnormalisedComponents) {
    box source = Box3(interval(1, 2), interval(3, 4), interval(5, 6));
    SetInf(source[2], 4);  // equal bounds, wide still set
    source.empty = true;

    box copy(source);
    // A shared array would let the write to copy[1] below change the source.
    EXPECT_NE(copy.components, source.components);
    // Copy-constructing an interval with equal bounds would clear wide, so this shows that the
    // components are not normalised on the way.
    EXPECT_TRUE(copy[2].wide);
    EXPECT_TRUE(copy.empty);
    EXPECT_EQ(copy.dim, 3);

    copy[1] = interval(9, 10);
    EXPECT_EQ(Inf(source[1]), 1.0);
}

// The dimension goes from 2 to 3 and back to 2, so the target must follow the source in both
// directions. Self-assignment must not lose the components before they have been copied.
TEST(BoxAssignment, TakesTheSourceDimensionAndSurvivesSelfAssignment) {
    box target = Box2(interval(0, 1), interval(0, 1));
    target = Box3(interval(1, 2), interval(3, 4), interval(5, 6));
    EXPECT_EQ(target.dim, 3);
    EXPECT_TRUE(HasRange(target[3], {5, 6, true}));

    target = Box2(interval(7, 8), interval(9, 10));
    EXPECT_EQ(target.dim, 2);
    EXPECT_TRUE(HasRange(target[2], {9, 10, true}));

    SetInf(target[1], 8);
    target = target;
    EXPECT_EQ(target.dim, 2);
    EXPECT_TRUE(target[1].wide);
    EXPECT_TRUE(HasRange(target[2], {9, 10, true}));
}

TEST(BoxWidest, LowestIndexOnATie) {
    EXPECT_EQ(Widest(Box3(interval(0, 1), interval(0, 3), interval(0, 3))), 2);
    EXPECT_EQ(Widest(Box2(interval(-1000, 1000), interval(-1000, 1000))), 1);
    EXPECT_EQ(MaxWidth(Box3(interval(0, 1), interval(0, 3), interval(0, 2))), 3.0);
}

TEST(BoxBisect, SplitsTheWidestAtItsCentreWhichBothHalvesShare) {
    const box whole = Box2(interval(-1000, 1000), interval(-1000, 1000));
    box left(2, true), right(2, true);
    Bisect(whole, left, right);
    EXPECT_TRUE(HasRange(left[1], {-1000, 0, true}));
    EXPECT_TRUE(HasRange(left[2], {-1000, 1000, true}));
    EXPECT_TRUE(HasRange(right[1], {0, 1000, true}));
    EXPECT_TRUE(HasRange(right[2], {-1000, 1000, true}));

    // The first cut left component 1 with width 1000 and component 2 with 2000, so this one cuts
    // component 2.
    box lower(2, true), upper(2, true);
    Bisect(left, lower, upper);
    EXPECT_TRUE(HasRange(lower[2], {-1000, 0, true}));
    EXPECT_TRUE(HasRange(upper[2], {0, 1000, true}));
    EXPECT_TRUE(HasRange(upper[1], {-1000, 0, true}));
}

// The centre is the rounded sum halved, (inf + sup) * 0.5, not inf plus half
// the width: for [1, 2^53] the sum rounds to 2^53 and the centre is 2^52,
// where inf + width / 2 would give 2^52 + 1.
TEST(BoxBisect, TheCentreIsTheSumHalved) {
    const box whole = Box2(interval(1, 0x1p53), interval(0, 1));
    box left(2, true), right(2, true);
    Bisect(whole, left, right);
    EXPECT_EQ(Sup(left[1]), 0x1p52);
    EXPECT_EQ(Inf(right[1]), 0x1p52);
}

TEST(BoxBisect, PointComponentsGiveTwoCopies) {
    const box flat = Box2(interval(2.0), interval(3.0));
    // The halves start with dimensions 5 and 1, both wrong on purpose: Bisect must give them the
    // source's dimension.
    box left(5, true), right(1, true);
    Bisect(flat, left, right);
    for (const box* half : {&left, &right}) {
        EXPECT_EQ(half->dim, 2);
        EXPECT_TRUE(HasRange((*half)[1], {2, 2, false}));
        EXPECT_TRUE(HasRange((*half)[2], {3, 3, false}));
    }
}

TEST(BoxBisect, CarriesFlagsOfTheSource) {
    box source = Box2(interval(0, 4), interval(0, 1));
    SetInf(source[2], 1);  // equal bounds with wide set
    source.empty = true;
    box left(2, true), right(2, true);
    // The cut is named here, component 1 at (0 + 4) * 0.5 = 2, so component 2 must pass through
    // with its wide flag as it was.
    BisectAlong(source, left, right, 1);
    EXPECT_TRUE(left.empty);
    EXPECT_TRUE(right.empty);
    EXPECT_TRUE(left[2].wide);
    EXPECT_TRUE(HasRange(left[1], {0, 2, true}));
    EXPECT_TRUE(HasRange(right[1], {2, 4, true}));
}

// The box's own empty flag decides before any bounds: [-5,5] squared counts as a subset of the
// unit box when flagged empty, and nothing but an empty box fits inside it here.
TEST(BoxIsSubset, EmptyBoxesAndComponents) {
    box empty_box = Box2(interval(-5, 5), interval(-5, 5));
    empty_box.empty = true;
    const box unit = Box2(interval(0, 1), interval(0, 1));
    EXPECT_TRUE(IsSubset(empty_box, unit));
    EXPECT_TRUE(IsSubset(empty_box, empty_box));
    EXPECT_FALSE(IsSubset(unit, empty_box));
    EXPECT_TRUE(IsSubset(unit, unit));
    EXPECT_FALSE(IsSubset(Box2(interval(0, 1), interval(0, 2)), unit));
}

struct ExcessCase {
    box a;
    box b;
    double expected;
};

// Each component counts how far it sticks out at either end, and the largest counts for the box.
// For [-3,2] against [0,1] that is max(0+3, 2-1) = 3. A box that fits inside, or is empty, gives
// 0, not a negative number.
TEST(BoxExcess, LargestDistanceOfABoundOutside) {
    box empty_box = Box2(interval(-9, 9), interval(-9, 9));
    empty_box.empty = true;
    const box unit = Box2(interval(0, 1), interval(0, 1));
    const ExcessCase cases[] = {
        {unit, unit, 0},
        {Box2(interval(0, 2), interval(0, 1)), unit, 1},
        {Box2(interval(-3, 2), interval(0, 1)), unit, 3},
        {Box2(interval(0, 4), interval(0, 4)), Box2(interval(1, 2), interval(1, 3)), 2},
        {Box2(interval(1, 2), interval(1, 3)), Box2(interval(0, 4), interval(0, 4)), 0},
        {empty_box, unit, 0},
    };
    for (const ExcessCase& c : cases) EXPECT_EQ(Excess(c.a, c.b), c.expected);
}

}  // namespace
