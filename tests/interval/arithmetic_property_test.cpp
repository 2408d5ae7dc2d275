// Rounding to nearest is monotone, so although no bound is rounded outward,
// the double evaluation at points of the operands lies inside the interval
// result. Checked on random operands of every sign class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "interval/interval.h"

namespace {

class ArithmeticProperty : public ::testing::Test {
protected:
    std::mt19937_64 rng{20261222};

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

    // A random interval within [lo, hi]; now and then a point.
    interval Random(double lo, double hi) {
        const double a = Uniform(lo, hi), b = Uniform(lo, hi);
        if (Uniform(0, 1) < 0.1) return interval(a);
        return interval(a, b);
    }

    // A point of x, its bounds included now and then.
    double PointOf(const interval& x) {
        const double u = Uniform(0, 1);
        if (u < 0.1) return Inf(x);
        if (u > 0.9) return Sup(x);
        return std::clamp(Inf(x) + (u - 0.1) / 0.8 * Width(x), Inf(x), Sup(x));
    }

    static constexpr int trials = 20000;
};

::testing::AssertionResult Encloses(const interval& r, double v) {
    if (Contains(v, r)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << v << " outside [" << Inf(r) << ", " << Sup(r) << "]";
}

TEST_F(ArithmeticProperty, SumDifferenceProduct) {
    for (int n = 0; n < trials; ++n) {
        const interval x = Random(-100, 100), y = Random(-100, 100);
        const double a = PointOf(x), b = PointOf(y);
        ASSERT_TRUE(Encloses(x + y, a + b));
        ASSERT_TRUE(Encloses(x - y, a - b));
        ASSERT_TRUE(Encloses(x * y, a * b));
        ASSERT_TRUE(Encloses(-x, -a));
        ASSERT_TRUE(Encloses(Abs(x), std::fabs(a)));
    }
}

TEST_F(ArithmeticProperty, QuotientByIntervalAwayFromZero) {
    for (int n = 0; n < trials; ++n) {
        const interval x = Random(-100, 100);
        const double sign = Uniform(0, 1) < 0.5 ? -1 : 1;
        const interval y = interval(sign * Uniform(0.01, 50), sign * Uniform(0.01, 50));
        if (!y.wide) continue;  // points take the reciprocal path, checked below
        ASSERT_TRUE(Encloses(x / y, PointOf(x) / PointOf(y)));
    }
}

TEST_F(ArithmeticProperty, QuotientByNonZeroPointMultipliesByItsReciprocal) {
    for (int n = 0; n < trials; ++n) {
        const interval x = Random(-100, 100);
        const double d = (Uniform(0, 1) < 0.5 ? -1 : 1) * Uniform(0.01, 50);
        ASSERT_TRUE(Encloses(x / interval(d), PointOf(x) * (1 / d)));
    }
}

TEST_F(ArithmeticProperty, ExpBelowThresholdAndLogOfPositives) {
    for (int n = 0; n < trials; ++n) {
        const interval x = Random(-700, 20);
        ASSERT_TRUE(Encloses(Exp(x), std::exp(PointOf(x))));
        const interval p(std::exp(Uniform(-690, 690)), std::exp(Uniform(-690, 690)));
        ASSERT_TRUE(Encloses(Log(p), std::log(PointOf(p))));
    }
}

}  // namespace
