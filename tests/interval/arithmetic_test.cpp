/*
 * Checks interval arithmetic, the elementary functions and the set operations against results
 * worked out by hand. Most tests are tables whose rows pair a deferred computation with the
 * expected lower bound, upper bound and wide flag; CheckAll runs each row and reports a mismatch
 * under the row's name without stopping. What a Range cannot express, such as the empty flag,
 * crossed stored bounds or the sign of a zero, is read from the result directly. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "interval/interval.h"
#include "tests/support/interval_fields.h"

namespace {

// pt gives a point, with wide clear; iv gives a wide interval unless its two ends are equal. The
// third value of each expected Range depends on that difference.
const interval pt(double v) { return interval(v); }
const interval iv(double a, double b) { return interval(a, b); }

struct Case {
    std::string name;
    // Held as a function so that the operation runs inside CheckAll, next to the name that a
    // failure prints.
    std::function<interval()> compute;
    Range expected;
};

void CheckAll(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        const interval r = c->compute();
        EXPECT_TRUE(HasRange(r, c->expected)) << c->name << " gives " << r;
    }
}

// Takes the array itself, not a pointer to it, because std::begin and std::end need its length.
#define CHECK_CASES(cases) CheckAll(std::begin(cases), std::end(cases))

// A difference pairs opposite ends: 5-[1,2] runs from 5-2 = 3 to 5-1 = 4. For the same reason
// [1,2]-[1,2] is [1-2, 2-1] = [-1,1] and not 0, as the operands are treated as independent.
TEST(IntervalSumAndDifference, Table) {
    const Case cases[] = {
        {"[1,2]+[3,5]", [] { return iv(1, 2) + iv(3, 5); }, {4, 7, true}},
        {"1+2", [] { return pt(1) + pt(2); }, {3, 3, false}},
        {"1+[2,3]", [] { return pt(1) + iv(2, 3); }, {3, 4, true}},
        {"[1,2]+[-2,-1]", [] { return iv(1, 2) + iv(-2, -1); }, {-1, 1, true}},
        {"[1,2]-[1,2] sees no shared variable", [] { return iv(1, 2) - iv(1, 2); }, {-1, 1, true}},
        {"5-[1,2]", [] { return pt(5) - iv(1, 2); }, {3, 4, true}},
        {"-[1,3]", [] { return -iv(1, 3); }, {-3, -1, true}},
        {"-2", [] { return -pt(2); }, {-2, -2, false}},
    };
    CHECK_CASES(cases);
}

// When both operands straddle 0, two products compete for each bound, and two rows make different
// ones win. [-1,2]*[-3,4] has lower min(-1*4, 2*-3) = -6 and upper max(-1*-3, 2*4) = 8;
// [-5,2]*[-3,4] has lower min(-20, -6) = -20 and upper max(15, 8) = 15.
TEST(IntervalProduct, EverySignCase) {
    const Case cases[] = {
        {"3*4", [] { return pt(3) * pt(4); }, {12, 12, false}},
        {"[1,2]*[3,4]", [] { return iv(1, 2) * iv(3, 4); }, {3, 8, true}},
        {"[1,2]*[-3,-1]", [] { return iv(1, 2) * iv(-3, -1); }, {-6, -1, true}},
        {"[1,2]*[-3,4]", [] { return iv(1, 2) * iv(-3, 4); }, {-6, 8, true}},
        {"[-2,-1]*[3,4]", [] { return iv(-2, -1) * iv(3, 4); }, {-8, -3, true}},
        {"[-2,-1]*[-4,-3]", [] { return iv(-2, -1) * iv(-4, -3); }, {3, 8, true}},
        {"[-2,-1]*[-3,4]", [] { return iv(-2, -1) * iv(-3, 4); }, {-8, 6, true}},
        {"[-1,2]*[3,4]", [] { return iv(-1, 2) * iv(3, 4); }, {-4, 8, true}},
        {"[-1,2]*[-4,-3]", [] { return iv(-1, 2) * iv(-4, -3); }, {-8, 4, true}},
        {"[-1,2]*[-3,4]", [] { return iv(-1, 2) * iv(-3, 4); }, {-6, 8, true}},
        {"[-5,2]*[-3,4]", [] { return iv(-5, 2) * iv(-3, 4); }, {-20, 15, true}},
        {"0*[-1,2] is the point 0", [] { return pt(0) * iv(-1, 2); }, {0, 0, false}},
        {"-2*[1,3] (negative point is nonpositive)", [] { return pt(-2) * iv(1, 3); }, {-6, -2, true}},
        {"[-2,0]*[1,3] (upper 0 is nonpositive)", [] { return iv(-2, 0) * iv(1, 3); }, {-6, 0, true}},
    };
    CHECK_CASES(cases);
}

// A divisor that contains 0, even just as an end, gives [-Huge, Huge] whatever the dividend, 0/0
// included. Otherwise the signs pick the ends: [1,2]/[-4,-1] runs from 2/-1 = -2 to 1/-4 = -0.25.
TEST(IntervalQuotient, EverySignCaseAndZeroDivisors) {
    const Case cases[] = {
        {"[1,2]/[4,8]", [] { return iv(1, 2) / iv(4, 8); }, {0.125, 0.5, true}},
        {"[-1,2]/[1,4]", [] { return iv(-1, 2) / iv(1, 4); }, {-1, 2, true}},
        {"[-4,-2]/[1,4]", [] { return iv(-4, -2) / iv(1, 4); }, {-4, -0.5, true}},
        {"[-2,0]/[1,4] (upper 0 is mixed)", [] { return iv(-2, 0) / iv(1, 4); }, {-2, 0, true}},
        {"[1,2]/[-4,-1]", [] { return iv(1, 2) / iv(-4, -1); }, {-2, -0.25, true}},
        {"[-4,-2]/[-4,-1]", [] { return iv(-4, -2) / iv(-4, -1); }, {0.5, 4, true}},
        {"[-1,2]/[-4,-1]", [] { return iv(-1, 2) / iv(-4, -1); }, {-2, 1, true}},
        {"[1,2]/[0,3]", [] { return iv(1, 2) / iv(0, 3); }, {-Huge, Huge, true}},
        {"[1,2]/[-3,0]", [] { return iv(1, 2) / iv(-3, 0); }, {-Huge, Huge, true}},
        {"[1,2]/[-3,3]", [] { return iv(1, 2) / iv(-3, 3); }, {-Huge, Huge, true}},
        {"[1,2]/0", [] { return iv(1, 2) / pt(0); }, {-Huge, Huge, true}},
        {"0/0", [] { return pt(0) / pt(0); }, {-Huge, Huge, true}},
        {"7/20 multiplies by the rounded 1/20", [] { return pt(7) / pt(20); },
         {0.35000000000000003, 0.35000000000000003, false}},
        {"[2,4]/-2", [] { return iv(2, 4) / pt(-2); }, {-2, -1, true}},
    };
    CHECK_CASES(cases);
    // A direct division would round to 0.35. Going through the rounded reciprocal lands on a
    // neighbouring double, so swapping one method for the other changes results.
    EXPECT_NE(Inf(pt(7) / pt(20)), 0.35);
}

// An interval around 0 has lower bound 0 and the larger magnitude as its upper bound: [-3,2] gives
// [0,3]. A wholly negative one swaps its ends: [-3,-1] gives [1,3].
TEST(IntervalAbs, Table) {
    const Case cases[] = {
        {"|[-3,2]|", [] { return Abs(iv(-3, 2)); }, {0, 3, true}},
        {"|[-2,2]|", [] { return Abs(iv(-2, 2)); }, {0, 2, true}},
        {"|[-3,-1]|", [] { return Abs(iv(-3, -1)); }, {1, 3, true}},
        {"|[1,3]|", [] { return Abs(iv(1, 3)); }, {1, 3, true}},
        {"|-4|", [] { return Abs(pt(-4)); }, {4, 4, false}},
        // An empty argument does not contain 0, so no lower bound 0.
        {"|empty [-3,2]|", [] { return Abs(Empty(-3, 2)); }, {2, 3, true}},
    };
    CHECK_CASES(cases);
}

// The threshold is strict: 20 itself is still computed, while [21,22], wholly above it, becomes
// the point Huge. In [19,21] the upper end yields 99999999.0, which is less than exp(19) =
// 178482300.96, so the two values appear in swapped order in the expected range.
TEST(IntervalExp, ThresholdTwentyAndCrossedBounds) {
    const Case cases[] = {
        {"exp 0", [] { return Exp(pt(0)); }, {1, 1, false}},
        {"exp [21,22]", [] { return Exp(iv(21, 22)); }, {Huge, Huge, false}},
        {"exp 20", [] { return Exp(pt(20)); }, {485165195.4097903, 485165195.4097903, false}},
        {"exp [19,21] crosses", [] { return Exp(iv(19, 21)); }, {99999999.0, 178482300.96318725, true}},
        {"exp [-800,0] underflows", [] { return Exp(iv(-800, 0)); }, {0, 1, true}},
        {"exp of the crossed empty [3,2]", [] { return Exp(Intersection(iv(1, 2), iv(3, 4))); },
         {std::exp(2.0), std::exp(3.0), true}},
    };
    CHECK_CASES(cases);
    // Exp does not pass the empty flag on, unlike the binary operators tested below, so emptiness
    // has to be tested before the call.
    EXPECT_FALSE(Exp(Intersection(iv(1, 2), iv(3, 4))).empty);
}

// The sign of the bounds picks the case: a positive lower bound gives both logarithms, a lower
// bound of 0 or less with a positive upper one gives -Huge below, as in [-1,2], and an upper bound
// of 0 or less gives the point -Huge. An empty argument with a positive upper bound uses the
// magnitudes of its bounds instead, so [-2,3] gives log 2 and log 3.
TEST(IntervalLog, ThreeCases) {
    const Case cases[] = {
        {"log [-1,2]", [] { return Log(iv(-1, 2)); }, {-Huge, std::log(2.0), true}},
        {"log [-3,-1]", [] { return Log(iv(-3, -1)); }, {-Huge, -Huge, false}},
        {"log -3", [] { return Log(pt(-3)); }, {-Huge, -Huge, false}},
        {"log 1", [] { return Log(pt(1)); }, {0, 0, false}},
        {"log [1,e]", [] { return Log(iv(1, std::exp(1.0))); }, {0, 1, true}},
        {"log of the empty [-2,3] reads |bounds|", [] { return Log(Empty(-2, 3)); },
         {std::log(2.0), std::log(3.0), true}},
        {"log of the empty [-2,-1] is -Huge", [] { return Log(Empty(-2, -1)); }, {-Huge, -Huge, false}},
        // The logarithm of exactly 0 is -Huge, never -inf.
        {"log 0", [] { return Log(pt(0)); }, {-Huge, -Huge, false}},
        {"log [-1,0]", [] { return Log(iv(-1, 0)); }, {-Huge, -Huge, false}},
        {"log [0,1]", [] { return Log(iv(0, 1)); }, {-Huge, 0, true}},
        {"log of the empty [0,4]", [] { return Log(Empty(0, 4)); }, {-Huge, std::log(4.0), true}},
    };
    CHECK_CASES(cases);
}

TEST(IntervalIntersection, TouchingMeetsDisjointCrosses) {
    EXPECT_TRUE(HasRange(Intersection(iv(1, 2), iv(2, 3)), {2, 2, false}));
    EXPECT_TRUE(HasRange(Intersection(iv(0, 10), pt(5)), {5, 5, false}));
    EXPECT_TRUE(HasRange(Intersection(iv(0, 10), iv(2, 12)), {2, 10, true}));

    // The bounds are the larger lower end, max(1,3) = 3, and the smaller upper end, min(2,4) = 2.
    // They stay crossed in the result, with wide set, and the Exp table above feeds on exactly
    // this value.
    const interval disjoint = Intersection(iv(1, 2), iv(3, 4));
    EXPECT_TRUE(disjoint.empty);
    EXPECT_EQ(disjoint.inf, 3.0);
    EXPECT_EQ(disjoint.sup, 2.0);
    EXPECT_TRUE(disjoint.wide);

    // The stored bounds [0,5] and [1,2] overlap, so only the flag can make these results empty,
    // whichever side it is on.
    EXPECT_TRUE(Intersection(Empty(0, 5), iv(1, 2)).empty);
    EXPECT_TRUE(Intersection(iv(1, 2), Empty(0, 5)).empty);
}

// An empty operand adds nothing to the hull: the stored -9 and 9 do not widen [5,6]. When both are
// empty, the lower bound comes from the second.
TEST(IntervalHull, EmptyOperandsAndTies) {
    EXPECT_TRUE(HasRange(Hull(iv(1, 2), iv(5, 6)), {1, 6, true}));
    EXPECT_TRUE(HasRange(Hull(Empty(-9, 9), iv(5, 6)), {5, 6, true}));
    EXPECT_TRUE(HasRange(Hull(iv(1, 2), Empty(-9, 9)), {1, 2, true}));

    const interval both = Hull(Empty(1, 2), Empty(3, 4));
    EXPECT_TRUE(both.empty);
    EXPECT_EQ(both.inf, 3.0);

    // On a tie the bound is y's: -0.0 and 0.0 compare equal but keep their sign.
    const interval tie = Hull(iv(0.0, 1), iv(-0.0, 1));
    EXPECT_TRUE(std::signbit(tie.inf));
}

TEST(IntervalEmptiness, BinaryOperationsReturnTheFirstEmptyOperand) {
    const interval ex = Empty(1, 2), ey = Empty(7, 9), y(3, 4);
    const std::function<interval(const interval&, const interval&)> ops[] = {
        [](const interval& a, const interval& b) { return a + b; },
        [](const interval& a, const interval& b) { return a - b; },
        [](const interval& a, const interval& b) { return a * b; },
        [](const interval& a, const interval& b) { return a / b; },
    };
    // With two empty operands the left one wins, so inf is 1 from ex; with one, that operand comes
    // back with its own bounds, even as a divisor.
    for (const auto& op : ops) {
        const interval first = op(ex, ey);
        EXPECT_TRUE(first.empty);
        EXPECT_EQ(first.inf, 1.0);
        const interval second = op(y, ey);
        EXPECT_TRUE(second.empty);
        EXPECT_EQ(Inf(second), 7.0) << "the empty divisor or operand is returned as stored";
    }
    EXPECT_TRUE((-ex).empty);
    // Negating an empty interval leaves its bounds alone; a true negation of [1,2] would have inf
    // -2.
    EXPECT_EQ((-ex).inf, 1.0);
}

TEST(IntervalMaxMin, ReturnTheSecondOperandOnATie) {
    EXPECT_EQ(Max(1, 2), 2);
    EXPECT_EQ(Max(3, 2), 3);
    EXPECT_EQ(Min(1, 2), 1);
    EXPECT_EQ(Min(3, 2), 2);
    // The zeros compare equal, so signbit is what tells which operand came back.
    EXPECT_TRUE(std::signbit(Max(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(Min(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(Max(-0.0, 0.0)));
}

}  // namespace
