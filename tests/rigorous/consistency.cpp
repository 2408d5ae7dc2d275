/*
 * Judges a parameter point from two opposite sides, each answering true only on proof. Consistent
 * asks MeasurementMet for one sampled time per row whose output enclosure lies within the measured
 * range. ProvenInconsistent looks for one row whose whole time interval can be cut into pieces
 * that all miss that range. Both take their enclosures from Model, and a point may get false from
 * both, when sampling or bisection settles nothing.
 */
#include "tests/rigorous/consistency.h"

#include <cmath>
#include <vector>

#include "paving/measurements.h"
#include "tests/rigorous/mpfr_support.h"

namespace {

constexpr int time_samples = 2000;
constexpr int max_pieces = 20000;

// 20·exp(-p1·t) - 8·exp(-p2·t) over t in [t1, t2].
void Model(RealInterval& y, const ParameterPoint& p, double t1, double t2) {
    // The enclosure is wider than the true range, because t enters both terms independently; it
    // tightens as [t1, t2] shrinks, which is why bisecting helps.
    RealInterval t(t1, t2), a, b;
    mpfi_mul_d(a.v, t.v, -p.p1);
    mpfi_exp(a.v, a.v);
    mpfi_mul_ui(a.v, a.v, 20);
    mpfi_mul_d(b.v, t.v, -p.p2);
    mpfi_exp(b.v, b.v);
    mpfi_mul_ui(b.v, b.v, 8);
    mpfi_sub(y.v, a.v, b.v);
}

bool Inside(const RealInterval& y, double lo, double hi) {
    Real left, right;
    mpfi_get_left(left.v, y.v);
    mpfi_get_right(right.v, y.v);
    return mpfr_cmp_d(left.v, lo) >= 0 && mpfr_cmp_d(right.v, hi) <= 0;
}

// Strict comparisons: an enclosure that only touches the range does not miss it. One that
// straddles an end is neither Inside nor Misses.
bool Misses(const RealInterval& y, double lo, double hi) {
    Real left, right;
    mpfi_get_left(left.v, y.v);
    mpfi_get_right(right.v, y.v);
    return mpfr_cmp_d(right.v, lo) < 0 || mpfr_cmp_d(left.v, hi) > 0;
}

}  // namespace

bool MeasurementMet(const ParameterPoint& p, const MeasurementRow& m) {
    for (int k = 0; k <= time_samples; ++k) {
        if (k > 0 && m.t1 == m.t2) break;  // a point time: one sample
        const double t = m.t1 + (m.t2 - m.t1) * k / time_samples;
        // A quick look in doubles, then the proof at that very time.
        const double y = 20 * std::exp(-p.p1 * t) - 8 * std::exp(-p.p2 * t);
        // The slack of 1e-6 keeps times that rounding alone would reject; the negated form also
        // skips a NaN.
        if (!(y >= m.y1 - 1e-6 && y <= m.y2 + 1e-6)) continue;
        RealInterval enclosure;
        Model(enclosure, p, t, t);
        if (Inside(enclosure, m.y1, m.y2)) return true;
    }
    return false;
}

bool Consistent(const ParameterPoint& p, MeasurementRows measurements) {
    for (const MeasurementRow& m : measurements)
        if (!MeasurementMet(p, m)) return false;
    return true;
}

bool ProvenInconsistent(const ParameterPoint& p, MeasurementRows measurements) {
    for (const MeasurementRow& m : measurements) {
        // A stack of the pieces of time not yet shown to miss.
        std::vector<std::pair<double, double>> open = {{m.t1, m.t2}};
        bool proven = true;
        for (int pieces = 0; !open.empty(); ++pieces) {
            if (pieces > max_pieces) {
                proven = false;
                break;
            }
            const auto [a, b] = open.back();
            open.pop_back();
            RealInterval y;
            Model(y, p, a, b);
            if (Misses(y, m.y1, m.y2)) continue;
            if (Inside(y, m.y1, m.y2)) {  // met over a whole piece
                proven = false;
                break;
            }
            const double c = a + (b - a) / 2;
            // With a point time a equals b, so c equals a and the search ends at once.
            if (!(c > a && c < b)) {  // a single double that neither misses nor proves
                proven = false;
                break;
            }
            // The halves share c, so no time is left uncovered.
            open.push_back({c, b});
            open.push_back({a, c});
        }
        if (proven) return true;
    }
    return false;
}
