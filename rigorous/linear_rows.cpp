// What the polytope hull certifies with, in the outward-rounded arithmetic
// alone: no solver.
#include "rigorous/polytope_hull.h"

#include <cmath>

namespace rigorous {

Interval Dot(const std::vector<double>& a, const std::vector<Interval>& x) {
    Interval s(0.0);
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != 0) s = s + Interval(a[k]) * x[k];
    return s;
}

std::vector<double> Negated(std::vector<double> a) {
    for (double& v : a) v = -v;
    return a;
}

double CertifiedLowerBound(const std::vector<double>& c, const std::vector<LinearRow>& rows,
                           const std::vector<double>& multipliers, const std::vector<Interval>& x) {
    // For λ ≥ 0 and a vector of the polytope, c·x ≥ c·x + λ·(Ax - b).
    Interval bound(0.0);
    for (std::size_t k = 0; k < x.size(); ++k) {
        Interval reduced(c[k]);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (multipliers[r] > 0 && rows[r].a[k] != 0) reduced = reduced + Interval(multipliers[r]) * Interval(rows[r].a[k]);
        if (reduced.lo != 0 || reduced.hi != 0) bound = bound + reduced * x[k];
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (multipliers[r] > 0) bound = bound - Interval(multipliers[r]) * Interval(rows[r].b);
    return IsEmpty(bound) || std::isnan(bound.lo) ? -infinity : bound.lo;
}

}  // namespace rigorous
