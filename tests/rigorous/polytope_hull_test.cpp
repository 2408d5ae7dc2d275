// The polytope hull: every bound it proves holds for every vector of the
// polytope, whatever the multipliers it is proven with; it is as tight as
// the polytope on a case worked by hand; an empty polytope empties the box.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

}  // namespace
