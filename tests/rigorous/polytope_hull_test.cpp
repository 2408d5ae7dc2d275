// The polytope hull: every bound it proves holds for every vector of the
// polytope, whatever the multipliers it is proven with; it is as tight as
// the polytope on a case worked by hand; an empty polytope empties the box.
// Rows of any numbers at all, and a solver that fails, end well.
#include <glpk.h>
#include <mpfr.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "rigorous/polytope_hull.h"

namespace {

using rigorous::HullVerdict;
using rigorous::Interval;
using rigorous::LinearRow;

// x + y ≤ 1 and x ≥ 1/4 in [0, 2]²: x in [1/4, 1], y in [0, 3/4].
TEST(PolytopeHull, ATriangleWorkedByHand) {
    const std::vector<LinearRow> rows = {{{1, 1}, 1}, {{-1, 0}, -0.25}};
    std::vector<Interval> x = {Interval(0, 2), Interval(0, 2)};
    ASSERT_EQ(rigorous::NarrowToPolytope(x, rows), HullVerdict::narrowed);
    const double exact[2][2] = {{0.25, 1}, {0, 0.75}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_LE(x[k].lo, exact[k][0]);
        EXPECT_GE(x[k].hi, exact[k][1]);
        EXPECT_NEAR(x[k].lo, exact[k][0], 1e-12);
        EXPECT_NEAR(x[k].hi, exact[k][1], 1e-12);
    }
    // x + y ≥ 1.5 as well: nothing is left.
    std::vector<Interval> none = {Interval(0, 2), Interval(0, 2)};
    EXPECT_EQ(rigorous::NarrowToPolytope(none, {{{1, 1}, 1}, {{-1, -1}, -1.5}}), HullVerdict::empty);
    // Rows the whole box satisfies narrow nothing.
    std::vector<Interval> whole = {Interval(0, 2), Interval(0, 2)};
    EXPECT_EQ(rigorous::NarrowToPolytope(whole, {{{1, 1}, 5}}), HullVerdict::unchanged);
}

// Random polytopes round a known vector, in boxes of every scale: the
// narrowed box keeps every vector of the polytope found by sampling, and
// any multipliers at all prove only bounds those vectors respect.
TEST(PolytopeHull, EveryProvenBoundHoldsForEveryVectorOfThePolytope) {
    std::mt19937_64 rng(61);
    std::uniform_real_distribution<double> u(-1, 1);
    int kept = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const std::size_t n = 2 + trial % 4;
        const double scale = trial % 3 == 0 ? 1e-6 : trial % 3 == 1 ? 1 : 1e4;
        std::vector<Interval> box(n, Interval(-scale, scale));
        std::vector<double> centre(n);
        for (double& c : centre) c = 0.5 * scale * u(rng);
        std::vector<LinearRow> rows;
        for (int r = 0; r < 12; ++r) {
            LinearRow row{std::vector<double>(n), 0};
            double at = 0;
            for (std::size_t k = 0; k < n; ++k) row.a[k] = u(rng), at += row.a[k] * centre[k];
            row.b = at + 0.1 * scale * (1 + u(rng));  // the centre satisfies it
            rows.push_back(row);
        }
        std::vector<std::vector<double>> members;
        for (int s = 0; s < 4000 && members.size() < 50; ++s) {
            std::vector<double> v(n);
            for (std::size_t k = 0; k < n; ++k) v[k] = centre[k] + 0.3 * scale * u(rng);
            bool in = true;
            for (const LinearRow& row : rows) {
                long double at = 0;
                for (std::size_t k = 0; k < n; ++k) at += static_cast<long double>(row.a[k]) * v[k];
                in = in && at <= row.b;
            }
            if (in) members.push_back(v);
        }
        std::vector<Interval> x = box;
        ASSERT_NE(rigorous::NarrowToPolytope(x, rows), HullVerdict::empty);
        std::vector<double> lambda(rows.size());
        for (const auto& v : members) {
            for (std::size_t k = 0; k < n; ++k) EXPECT_TRUE(Contains(v[k], x[k])) << "trial " << trial;
            for (double& l : lambda) l = u(rng) > 0 ? std::fabs(u(rng)) * 10 : 0;
            std::vector<double> c(n);
            for (double& ck : c) ck = u(rng);
            long double at = 0;
            for (std::size_t k = 0; k < n; ++k) at += static_cast<long double>(c[k]) * v[k];
            EXPECT_LE(rigorous::CertifiedLowerBound(c, rows, lambda, box), at) << "trial " << trial;
            ++kept;
        }
    }
    EXPECT_GT(kept, 2000);
}

// Random polygons: the narrowed box holds every vertex of the polygon,
// each computed exactly (400-bit MPFR) as the crossing of two of its rows
// or the box's sides and kept when it meets every row: the extremes lie at
// vertices, not at sampled points inside.
TEST(PolytopeHull, TheHullHoldsEveryExactVertex) {
    constexpr mpfr_prec_t bits = 400;
    std::mt19937_64 rng(97);
    std::uniform_real_distribution<double> u(-1, 1);
    int vertices = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const double scale = trial % 3 == 0 ? 1e-5 : trial % 3 == 1 ? 1 : 1e5;
        std::vector<Interval> box = {Interval(-scale, scale), Interval(-scale, scale)};
        std::vector<LinearRow> rows;
        for (int r = 0; r < 3 + trial % 6; ++r) {
            const double a1 = u(rng), a2 = u(rng);
            rows.push_back({{a1, a2}, scale * (0.05 + std::fabs(u(rng)))});  // 0 meets every row
        }
        std::vector<LinearRow> sides = rows;
        sides.push_back({{1, 0}, scale});
        sides.push_back({{-1, 0}, scale});
        sides.push_back({{0, 1}, scale});
        sides.push_back({{0, -1}, scale});
        std::vector<Interval> x = box;
        ASSERT_NE(rigorous::NarrowToPolytope(x, rows), HullVerdict::empty) << "trial " << trial;
        mpfr_t det, vx, vy, t, at;
        mpfr_inits2(bits, det, vx, vy, t, at, static_cast<mpfr_ptr>(nullptr));
        for (std::size_t i = 0; i < sides.size(); ++i)
            for (std::size_t j = i + 1; j < sides.size(); ++j) {
                const LinearRow &p = sides[i], &q = sides[j];
                // det = p1 q2 - p2 q1; x = (bp q2 - bq p2) / det; y = (p1 bq - q1 bp) / det.
                mpfr_set_d(det, p.a[0], MPFR_RNDN), mpfr_mul_d(det, det, q.a[1], MPFR_RNDN);
                mpfr_set_d(t, p.a[1], MPFR_RNDN), mpfr_mul_d(t, t, q.a[0], MPFR_RNDN);
                mpfr_sub(det, det, t, MPFR_RNDN);
                if (mpfr_zero_p(det)) continue;
                mpfr_set_d(vx, p.b, MPFR_RNDN), mpfr_mul_d(vx, vx, q.a[1], MPFR_RNDN);
                mpfr_set_d(t, q.b, MPFR_RNDN), mpfr_mul_d(t, t, p.a[1], MPFR_RNDN);
                mpfr_sub(vx, vx, t, MPFR_RNDN), mpfr_div(vx, vx, det, MPFR_RNDN);
                mpfr_set_d(vy, q.b, MPFR_RNDN), mpfr_mul_d(vy, vy, p.a[0], MPFR_RNDN);
                mpfr_set_d(t, p.b, MPFR_RNDN), mpfr_mul_d(t, t, q.a[0], MPFR_RNDN);
                mpfr_sub(vy, vy, t, MPFR_RNDN), mpfr_div(vy, vy, det, MPFR_RNDN);
                bool meets = true;
                for (const LinearRow& r : sides) {
                    mpfr_mul_d(at, vx, r.a[0], MPFR_RNDN);
                    mpfr_mul_d(t, vy, r.a[1], MPFR_RNDN);
                    mpfr_add(at, at, t, MPFR_RNDN);
                    mpfr_sub_d(at, at, r.b, MPFR_RNDN);
                    // Beyond the rounding of 400 bits.
                    meets = meets && mpfr_get_d(at, MPFR_RNDN) <= 1e-90 * scale;
                }
                if (!meets) continue;
                ++vertices;
                EXPECT_TRUE(mpfr_cmp_d(vx, x[0].lo) >= 0 && mpfr_cmp_d(vx, x[0].hi) <= 0)
                    << "trial " << trial << ": x of a vertex " << mpfr_get_d(vx, MPFR_RNDN) << " outside [" << x[0].lo
                    << ", " << x[0].hi << "]";
                EXPECT_TRUE(mpfr_cmp_d(vy, x[1].lo) >= 0 && mpfr_cmp_d(vy, x[1].hi) <= 0)
                    << "trial " << trial << ": y of a vertex " << mpfr_get_d(vy, MPFR_RNDN) << " outside [" << x[1].lo
                    << ", " << x[1].hi << "]";
            }
        mpfr_clears(det, vx, vy, t, at, static_cast<mpfr_ptr>(nullptr));
    }
    EXPECT_GT(vertices, 900);
}

// Polytopes a hair thick round a known vector, rows of every scale through
// it, are never called empty, and keep the vector: "infeasible" is
// believed only with its certificate.
TEST(PolytopeHull, ANearlyDegeneratePolytopeIsNeverCalledEmpty) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-1, 1), magnitude(-9, 9);
    int trials = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t n = 2 + trial % 3;
        std::vector<double> v(n);
        for (double& vk : v) vk = u(rng);
        std::vector<LinearRow> rows;
        for (int r = 0; r < 6; ++r) {
            LinearRow row{std::vector<double>(n), 0};
            for (double& a : row.a) a = u(rng) * std::pow(10.0, magnitude(rng));
            const Interval at = rigorous::Dot(row.a, std::vector<Interval>(v.begin(), v.end()));
            // Through v (rounded outward, so v meets it) and its opposite a
            // hair away: a slab of thickness about 1e-15 of the row's size.
            row.b = at.hi;
            rows.push_back(row);
            LinearRow opposite{rigorous::Negated(row.a), -at.lo};
            rows.push_back(opposite);
        }
        std::vector<Interval> x(n, Interval(-2, 2));
        const HullVerdict verdict = rigorous::NarrowToPolytope(x, rows);
        ++trials;
        ASSERT_NE(verdict, HullVerdict::empty) << "trial " << trial;
        for (std::size_t k = 0; k < n; ++k) ASSERT_TRUE(Contains(v[k], x[k])) << "trial " << trial;
    }
    EXPECT_EQ(trials, 3000);
}

// Where the coefficients cancel in doubles but not exactly, the certified
// bound stays at or below the exact minimum: minimising 0.3·x over [1, 3]
// with x >= 1 written as -0.05·x <= -0.05 and -0.03·x <= -0.03, the
// multipliers (2, 1) cancel the cost to within rounding, and a sum rounded
// to nearest comes to 0.30000000000000004, above the minimum 0.3.
TEST(PolytopeHull, ACertifiedBoundStaysBelowTheExactMinimumWhereCoefficientsCancel) {
    const std::vector<LinearRow> rows = {{{-0.05}, -0.05}, {{-0.03}, -0.03}};
    const std::vector<Interval> x = {Interval(1, 3)};
    for (const std::vector<double>& lambda :
         std::vector<std::vector<double>>{{2, 1}, {6, 0}, {0, 10}, {1, 1}, {1e16, 1e16}, {0.5, 0.25}})
        EXPECT_LE(rigorous::CertifiedLowerBound({0.3}, rows, lambda, x), 0.3) << lambda[0] << ", " << lambda[1];
}

// Rows round the vector v in a box of ±`half`, and then the rows of the
// box of ±1 round v, which the hull is to find: the others leave it whole.
struct Awkward {
    const char* name;
    double half;
    std::vector<std::vector<double>> a;  // each with the bound a·v + 3 Σ|a_k|
    std::vector<LinearRow> rows;         // with bounds of their own
};

constexpr double v[3] = {0.3, -0.7, 0.5};

std::vector<LinearRow> RowsOf(const Awkward& c) {
    std::vector<LinearRow> rows = c.rows;
    const std::vector<Interval> at(std::begin(v), std::end(v));
    for (const std::vector<double>& a : c.a) {
        double room = 0;
        for (const double ak : a) room += 3 * std::fabs(ak);
        rows.push_back({a, rigorous::Dot(a, at).hi + room});
    }
    for (std::size_t k = 0; k < 3; ++k) {
        std::vector<double> e(3, 0.0);
        e[k] = 1;
        rows.push_back({e, v[k] + 1});
        rows.push_back({rigorous::Negated(e), -v[k] + 1});
    }
    return rows;
}

std::vector<std::vector<double>> Growing() {  // as a*exp(-k*t) gives for k in [-40, 40]
    std::vector<std::vector<double>> a;
    for (int t = 0; t < 18; ++t) a.push_back({std::pow(10.0, 17 * t), -std::pow(10.0, 17 * t + 2), 1.0 * t});
    return a;
}

// Coefficients that overflow, huge, tiny or not finite, and boxes beyond
// any moderate scale: the hull neither aborts nor loses the vector, and the
// rows of ±1 still narrow it.
TEST(PolytopeHull, RowsOfAnyNumbersNarrowSoundlyAndNeverAbort) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double biggest = std::numeric_limits<double>::max(), least = std::numeric_limits<double>::denorm_min();
    const std::vector<Awkward> cases = {
        {"overflowing over the box", 40, {{biggest, biggest, -1}, {-biggest, 1, biggest / 2}}, {}},
        {"growing as an exponential", 40, Growing(), {}},
        {"huge", 40, {{1e300, -3e299, 1}, {-1e250, 2e250, 7e249}}, {}},
        {"tiny", 40, {{1e-300, 3e-301, -2e-300}, {least, 0, 1e-320}}, {}},
        {"a wide spread within a row", 40, {{1e300, 1, 1e-300}, {1e-300, -1e300, 1}}, {}},
        {"not finite", 40, {},
         {{{-inf, 1, 0}, 5}, {{nan, 1, 1}, 1}, {{1, inf, 1}, 0}, {{1, 1, 1}, inf}, {{1, 1, 1}, nan}}},
        {"a huge bound", 40, {}, {{{1, 1, 1}, 1e300}, {{0, 0, 1}, 1e40}, {{1e-200, 0, 0}, 1e-180}}},
        {"a box beyond any scale", 1e300, Growing(), {}},
        {"an unbounded box", inf, {{1e300, 1, 1e-300}}, {}},
    };
    for (const Awkward& c : cases) {
        const std::vector<LinearRow> rows = RowsOf(c);
        std::vector<Interval> x(3, Interval(-c.half, c.half));
        const HullVerdict verdict = rigorous::NarrowToPolytope(x, rows);
        EXPECT_EQ(verdict, std::isinf(c.half) ? HullVerdict::unchanged : HullVerdict::narrowed) << c.name;
        for (std::size_t k = 0; k < 3; ++k) {
            // Over a box beyond any scale the certificates' outward
            // rounding, times the box, leaves it wider; over a box without
            // bounds, whole.
            const Interval reach = c.half <= 40 ? Interval(v[k] - 1 - 1e-9, v[k] + 1 + 1e-9)
                                                : Interval(-c.half * 1e-12, c.half * 1e-12);
            EXPECT_TRUE(Contains(v[k], x[k])) << c.name << ", component " << k;
            EXPECT_TRUE(IsSubset(x[k], reach))
                << c.name << ", component " << k << ": [" << x[k].lo << ", " << x[k].hi << "]";
        }
        const std::vector<Interval> box(3, Interval(-c.half, c.half));
        const std::vector<double> low = rigorous::Minimiser({1, 0, 0}, box, rows);
        ASSERT_EQ(low.size(), 3u) << c.name;
        EXPECT_TRUE(Contains(low[0], Interval(v[0] - 1 - 1e-6, v[0]))) << c.name << ": " << low[0];
    }
}

// A programme larger than GLPK is let allocate, on a thread of its own:
// the failure is caught, narrows nothing and guesses nothing, GLPK's words
// never reach standard output, and the thread's next programme is solved.
TEST(PolytopeHull, AFailureInsideTheSolverNarrowsNothingAndTheNextProgrammeIsSolved) {
    std::vector<LinearRow> big;
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int r = 0; r < 4000; ++r) {
        LinearRow row{std::vector<double>(40), 1};
        for (double& a : row.a) a = u(rng);
        big.push_back(row);
    }
    const std::vector<Interval> box(40, Interval(-1, 1));
    testing::internal::CaptureStdout();
    std::thread([&] {
        glp_mem_limit(1);  // megabytes
        std::vector<Interval> x = box;
        EXPECT_EQ(rigorous::NarrowToPolytope(x, big), HullVerdict::unchanged);
        for (const Interval& xk : x) EXPECT_TRUE(xk.lo == -1 && xk.hi == 1);
        std::vector<Interval> triangle = {Interval(0, 2), Interval(0, 2)};
        EXPECT_EQ(rigorous::NarrowToPolytope(triangle, {{{1, 1}, 1}, {{-1, 0}, -0.25}}), HullVerdict::narrowed);
        EXPECT_NEAR(triangle[1].hi, 0.75, 1e-12);
        glp_mem_limit(1);
        EXPECT_TRUE(rigorous::Minimiser(std::vector<double>(40, 1.0), box, big).empty());
        EXPECT_EQ(rigorous::Minimiser({1, 1}, {Interval(0, 2), Interval(0, 2)}, {{{-1, 0}, -0.25}}).size(), 2u);
    }).join();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
