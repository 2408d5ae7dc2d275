// Every operation of the proven interval type encloses the exact result:
// random and edge operands (signs, zeros, infinities, overflow, tiny
// numbers), with the exact values computed in 200-bit MPFR.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "floats/elementary.h"
#include "rigorous/interval.h"
#include "tests/rigorous/mpfr_support.h"

namespace {

using rigorous::Interval;
using rigorous::infinity;

TEST(RigorousRounding, NextUpAndDownStepOneDouble) {
    EXPECT_EQ(rigorous::NextUp(1.0), 1.0 + DBL_EPSILON);
    // Doubles just below 1 lie half as far apart as those just above it, hence half of
    // DBL_EPSILON.
    EXPECT_EQ(rigorous::NextDown(1.0), 1.0 - DBL_EPSILON / 2);
    EXPECT_EQ(rigorous::NextUp(0.0), DBL_TRUE_MIN);
    EXPECT_EQ(rigorous::NextUp(-0.0), DBL_TRUE_MIN);
    EXPECT_EQ(rigorous::NextDown(0.0), -DBL_TRUE_MIN);
    // This comparison accepts either zero, as 0.0 and -0.0 are equal.
    EXPECT_EQ(rigorous::NextUp(-DBL_TRUE_MIN), -0.0);
    EXPECT_EQ(rigorous::NextUp(DBL_MAX), infinity);
    EXPECT_EQ(rigorous::NextUp(infinity), infinity);
    // The step from an infinity leads back to the largest finite double, so the finite range is
    // joined to both ends.
    EXPECT_EQ(rigorous::NextUp(-infinity), -DBL_MAX);
    EXPECT_EQ(rigorous::NextDown(infinity), DBL_MAX);
}

TEST(RigorousInterval, EmptyIsCanonicalAndAbsorbs) {
    const Interval e = rigorous::Empty();
    EXPECT_TRUE(IsEmpty(e));
    EXPECT_TRUE(IsEmpty(Intersection(Interval(1, 2), Interval(3, 4))));
    const Interval crossed = Intersection(Interval(1, 2), Interval(3, 4));
    // The bounds are not left merely crossed as [3, 2]: the empty result has the one form [+inf,
    // -inf].
    EXPECT_EQ(crossed.lo, infinity);
    EXPECT_EQ(crossed.hi, -infinity);
    EXPECT_TRUE(IsEmpty(e + Interval(1, 2)));
    EXPECT_TRUE(IsEmpty(Interval(1, 2) * e));
    EXPECT_TRUE(IsEmpty(rigorous::Log(Interval(-3, -1))));
    // Zero has no logarithm, so an interval holding nothing positive gives the empty set.
    EXPECT_TRUE(IsEmpty(rigorous::Log(Interval(0.0))));
    // Bounds are closed: [1, 2] and [2, 3] share the point 2.
    EXPECT_FALSE(IsEmpty(Intersection(Interval(1, 2), Interval(2, 3))));
}

// The widening is exactly the stated two doubles on each side of the
// portable functions' result, whatever the C library's is.
TEST(RigorousInterval, ExpAndLogWidenThePortableResultByTwoDoubles) {
    for (double v : {-3.7, 0.3, 1.0 / 3, 17.25}) {
        const Interval e = rigorous::Exp(Interval(v));
        EXPECT_EQ(e.hi, rigorous::NextUp(rigorous::NextUp(floats::Exp(v)))) << v;
        EXPECT_EQ(e.lo, rigorous::NextDown(rigorous::NextDown(floats::Exp(v)))) << v;
        // The absolute value lets -3.7 serve for the logarithm too.
        const Interval l = rigorous::Log(Interval(std::fabs(v)));
        EXPECT_EQ(l.hi, rigorous::NextUp(rigorous::NextUp(floats::Log(std::fabs(v))))) << v;
        EXPECT_EQ(l.lo, rigorous::NextDown(rigorous::NextDown(floats::Log(std::fabs(v))))) << v;
    }
}

TEST(RigorousInterval, TrueInfinities) {
    // e^800 is beyond the largest double, which exp passes near 709.8, so the only valid upper
    // bound is infinity. The lower end stays finite, as e^21 is about 1.32e9.
    EXPECT_EQ(rigorous::Exp(Interval(21, 800)).hi, infinity);
    EXPECT_GT(rigorous::Exp(Interval(21, 800)).lo, 1.3e9);
    EXPECT_EQ(rigorous::Log(Interval(0, 1)).lo, -infinity);
    EXPECT_EQ((Interval(1, 2) / Interval(0, 3)).hi, infinity);
    // The least quotient is 1/3, and the bound is one double below the rounded 1.0 / 3, although
    // that double already lies under the real third.
    EXPECT_EQ((Interval(1, 2) / Interval(0, 3)).lo, std::nextafter(1.0 / 3, 0.0));
    // The divisor has zero inside, so quotients run off to both sides: 2 over a tiny negative
    // number has no lower limit.
    EXPECT_EQ((Interval(-1, 2) / Interval(-1, 3)).lo, -infinity);
    EXPECT_EQ((Interval(0.0) * Interval(-infinity, infinity)).hi, 0.0);  // 0·x = 0 for every real x
    EXPECT_EQ((Interval(DBL_MAX) + Interval(DBL_MAX)).hi, infinity);
    // The real sum is finite and above DBL_MAX, so DBL_MAX is the greatest lower bound a double
    // can give; infinity there would exclude the sum itself.
    EXPECT_EQ((Interval(DBL_MAX) + Interval(DBL_MAX)).lo, DBL_MAX);
    // Beyond the doubles and back: 1e-300·e^1000 is about 2e134.
    const Interval scaled = rigorous::MulExp(Interval(1e-300), Interval(1000));
    // Multiplying by Exp(1000) would give an infinite upper bound, since e^1000 fits no double.
    // These finite bounds show that the scaling is done without that overflow.
    EXPECT_GT(scaled.lo, 1e134);
    EXPECT_LT(scaled.hi, 1e135);
}

// Operands drawn from every kind of bound.
class ProvenArithmetic : public ::testing::Test {
protected:
    // A fixed seed, and a new fixture for each test: a failure comes back with the same operands,
    // whichever tests ran before.
    std::mt19937_64 rng{12345};

    double Bound() {
        static const double specials[] = {0.0, -0.0, 1, -1, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN, DBL_MAX, -DBL_MAX,
                                          infinity, -infinity, 0.1, 2.5, 20, 700, -700, 1e-300, 1e300};
        // One draw picks the kind: a quarter special values, a quarter magnitudes spread evenly
        // over the exponents up to about 1e304 with a random sign, and half ordinary numbers
        // within 30 of zero.
        const double u = std::uniform_real_distribution<double>(0, 1)(rng);
        if (u < 0.25) return specials[rng() % std::size(specials)];
        const double magnitude = std::exp(std::uniform_real_distribution<double>(-700, 700)(rng));
        if (u < 0.5) return (rng() % 2 ? 1 : -1) * magnitude;
        return std::uniform_real_distribution<double>(-30, 30)(rng);
    }

    Interval Operand() {
        double a = Bound(), b = Bound();
        if (a > b) std::swap(a, b);
        // After the sort this happens only when both bounds were +inf; the operand then becomes
        // [DBL_MAX, +inf], which still holds a real number. The next line mirrors it for -inf.
        if (a == infinity) a = DBL_MAX;  // intervals of reals: no bound at +inf below
        if (b == -infinity) b = -DBL_MAX;
        return Interval(a, b);
    }

    // A finite point of x: an end, or a point between.
    double PointOf(const Interval& x) {
        // Infinite ends are replaced by the largest finite doubles, so the point is a real number
        // that MPFR can take.
        const double lo = std::max(x.lo, -DBL_MAX), hi = std::min(x.hi, DBL_MAX);
        const double u = std::uniform_real_distribution<double>(0, 1)(rng);
        // Each end is taken three times in ten, as bounds are where a rounding error would show.
        if (u < 0.3) return lo;
        if (u < 0.6) return hi;
        const double p = lo + (hi - lo) * u;
        // For [-DBL_MAX, DBL_MAX] the width hi - lo overflows and p is not finite; halving before
        // adding gives a midpoint that cannot overflow. The clamp stops rounding from carrying p
        // past an end.
        return std::isfinite(p) ? std::clamp(p, lo, hi) : lo / 2 + hi / 2;
    }

    using Exact = std::function<bool(Real&, const Real&, const Real&)>;  // false: no real result
    using Proven = std::function<Interval(const Interval&, const Interval&)>;

    // Compares an interval result with exact results at four pairs of points from each pair of
    // operands. A failed assertion leaves only this function, so later calls of Check in the same
    // test still run.
    void Check(const char* name, const Proven& proven, const Exact& exact, int trials = 20000) {
        for (int n = 0; n < trials; ++n) {
            const Interval x = Operand(), y = Operand();
            const Interval r = proven(x, y);
            for (int k = 0; k < 4; ++k) {
                const double a = PointOf(x), b = PointOf(y);
                Real ra(a), rb(b), result;
                if (!exact(result, ra, rb)) continue;
                // Bounds are doubles, which 200 bits hold exactly, and rounding keeps order, so
                // rounding a single operation's result to 200 bits cannot push an enclosed value
                // past a bound.
                ASSERT_TRUE(Encloses(r, result))
                    << name << " of [" << x.lo << ", " << x.hi << "] and [" << y.lo << ", " << y.hi << "] at " << a
                    << ", " << b << " gives [" << r.lo << ", " << r.hi << "]";
            }
        }
    }
};

TEST_F(ProvenArithmetic, SumDifferenceProductQuotient) {
    Check("sum", [](auto& x, auto& y) { return x + y; },
          [](Real& r, const Real& a, const Real& b) { mpfr_add(r.v, a.v, b.v, MPFR_RNDN); return true; });
    Check("difference", [](auto& x, auto& y) { return x - y; },
          [](Real& r, const Real& a, const Real& b) { mpfr_sub(r.v, a.v, b.v, MPFR_RNDN); return true; });
    Check("product", [](auto& x, auto& y) { return x * y; },
          [](Real& r, const Real& a, const Real& b) { mpfr_mul(r.v, a.v, b.v, MPFR_RNDN); return true; });
    Check("quotient", [](auto& x, auto& y) { return x / y; },
          [](Real& r, const Real& a, const Real& b) {
              // Only the point is skipped: the divisor interval may still contain zero, and its
              // other points are checked.
              if (mpfr_zero_p(b.v)) return false;
              mpfr_div(r.v, a.v, b.v, MPFR_RNDN);
              return true;
          });
}

TEST_F(ProvenArithmetic, ExpAndLog) {
    Check("exp", [](auto& x, auto&) { return rigorous::Exp(x); },
          [](Real& r, const Real& a, const Real&) { mpfr_exp(r.v, a.v, MPFR_RNDN); return true; });
    Check("log", [](auto& x, auto&) { return rigorous::Log(x); },
          [](Real& r, const Real& a, const Real&) {
              // Points at or below zero have no logarithm, while the interval may reach there; Log
              // has to cover the positive part.
              if (mpfr_sgn(a.v) <= 0) return false;
              mpfr_log(r.v, a.v, MPFR_RNDN);
              return true;
          });
}

TEST_F(ProvenArithmetic, ScaledByAnExponentialAndLogRatio) {
    Check("y·e^l", [](auto& y, auto& l) { return rigorous::MulExp(y, l); },
          [](Real& r, const Real& y, const Real& l) {
              // MPFR's exponent range is far wider than that of doubles, so e^800 is still a
              // finite reference value here.
              mpfr_exp(r.v, l.v, MPFR_RNDN);
              mpfr_mul(r.v, r.v, y.v, MPFR_RNDN);
              return true;
          });
    Check("ln(y/g)", [](auto& y, auto& g) { return rigorous::LogRatio(y, g); },
          [](Real& r, const Real& y, const Real& g) {
              // The ratio is positive when both signs agree, two negatives included: -2 / -4 is
              // 1/2 and has a logarithm.
              if (mpfr_sgn(y.v) * mpfr_sgn(g.v) <= 0) return false;
              mpfr_div(r.v, y.v, g.v, MPFR_RNDN);
              mpfr_log(r.v, r.v, MPFR_RNDN);
              return true;
          });
}

// The factor a of z = a·b: every real a with a·b in Z for some b of B is
// kept, zero factors and zero products included (a time of 0 and a rate of
// any size once lost every vector).
TEST_F(ProvenArithmetic, FactorOfAProductKeepsEveryFactor) {
    for (int n = 0; n < 40000; ++n) {
        const Interval b_range = Operand(), other = Operand();
        const double a = PointOf(Operand()), b = PointOf(b_range);
        Real ra(a), rb(b), product;
        mpfr_mul(product.v, ra.v, rb.v, MPFR_RNDN);  // exact at 200 bits
        // Rounding the product down and up gives the tightest interval of doubles around it, so a
        // is a valid factor by construction.
        const Interval around(mpfr_get_d(product.v, MPFR_RNDD), mpfr_get_d(product.v, MPFR_RNDU));
        // Odd rounds use that tight product, where a slightly narrow result would lose a; even
        // rounds widen it with an unrelated interval, which brings in products of mixed sign and
        // zeros.
        const Interval z = n % 2 ? around : Hull(around, other);
        const Interval r = rigorous::Factor(z, b_range);
        ASSERT_TRUE(Contains(a, r)) << a << " times " << b << " of [" << b_range.lo << ", " << b_range.hi
                                    << "] lies in [" << z.lo << ", " << z.hi << "], but the factor is [" << r.lo
                                    << ", " << r.hi << "]";
    }
    // Nothing times zero lies in [1, 2], so no factor remains.
    EXPECT_TRUE(IsEmpty(rigorous::Factor(Interval(1, 2), Interval(0.0))));
    // An empty product wins over a zero factor, which would otherwise admit every a.
    EXPECT_TRUE(IsEmpty(rigorous::Factor(rigorous::Empty(), Interval(0.0))));
    // 0·a = 0 for every a, so the factor is unbounded, and negative zeros count as zeros.
    EXPECT_EQ(rigorous::Factor(Interval(-0.0), Interval(-0.0)).lo, -infinity);
    // Zero lies in both intervals, so even a = -5 qualifies by taking b = 0.
    EXPECT_EQ(rigorous::Factor(Interval(0, 1), Interval(0, 2)).lo, -infinity);
}

// Whole intervals against MPFI on finite operands with nonzero divisors.
TEST_F(ProvenArithmetic, IntervalResultsEncloseMpfi) {
    for (int n = 0; n < 20000; ++n) {
        Interval x = Operand(), y = Operand();
        // Only finite bounds go on to the MPFI comparison; the tests above draw infinite ones too.
        if (!std::isfinite(x.lo) || !std::isfinite(x.hi) || !std::isfinite(y.lo) || !std::isfinite(y.hi)) continue;
        RealInterval rx(x.lo, x.hi), ry(y.lo, y.hi), r;
        mpfi_add(r.v, rx.v, ry.v);
        // Stronger than sampling points: the whole MPFI result, itself rounded outward at 200
        // bits, must fit between the double bounds.
        ASSERT_TRUE(Encloses(x + y, r));
        mpfi_mul(r.v, rx.v, ry.v);
        ASSERT_TRUE(Encloses(x * y, r));
        // A divisor that merely touches zero, such as [0, 3], is left out as well.
        if (y.lo > 0 || y.hi < 0) {
            mpfi_div(r.v, rx.v, ry.v);
            ASSERT_TRUE(Encloses(x / y, r));
        }
        mpfi_exp(r.v, rx.v);
        ASSERT_TRUE(Encloses(rigorous::Exp(x), r));
        // MPFI's logarithm is compared only where it is defined over the whole operand.
        if (x.lo > 0) {
            mpfi_log(r.v, rx.v);
            ASSERT_TRUE(Encloses(rigorous::Log(x), r));
        }
    }
}

}  // namespace
