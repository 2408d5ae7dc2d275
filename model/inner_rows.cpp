#include "model/inner_rows.h"

#include <cmath>

#include "model/gradient.h"
#include "model/model_paver.h"

namespace model {
namespace {

using rigorous::Dot;
using rigorous::Interval;
using rigorous::LinearRow;
using rigorous::Negated;

// Well beyond the linear programmes' feasibility tolerance, relative.
constexpr double solver_margin = 1e-6;
// Times of a window tried for its inner rows: those ProvenInside tries.
constexpr int time_samples = 16;

}  // namespace

void AppendInnerRows(const Program& program, const std::vector<Interval>& p, double t, const Interval& y,
                     bool upper_corner, std::vector<LinearRow>& rows, RelaxationScratch& scratch) {
    const std::size_t d = program.parameters.size();
    const std::vector<Interval> box(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d));
    const Tangent tangent = TangentOver(program, box, Interval(t), scratch.tangent);
    if (!tangent.smooth) return;
    scratch.corner.resize(d);
    for (std::size_t i = 0; i < d; ++i) scratch.corner[i] = Interval(upper_corner ? box[i].hi : box[i].lo);
    const Interval at = ModelOver(program, scratch.corner, t, scratch.values);
    if (IsEmpty(at) || !std::isfinite(at.lo) || !std::isfinite(at.hi)) return;
    // From the lower corner (q - c ≥ 0) the model is at most at.hi + Σ g.hi·(q - c)
    // and at least at.lo + Σ g.lo·(q - c); from the upper corner the other way round.
    std::vector<double> over(d), under(d);
    for (std::size_t i = 0; i < d; ++i) {
        over[i] = upper_corner ? tangent.gradient[i].lo : tangent.gradient[i].hi;
        under[i] = upper_corner ? tangent.gradient[i].hi : tangent.gradient[i].lo;
    }
    // Σ over·q ≤ y.hi - at.hi + Σ over·c and -Σ under·q ≤ at.lo - Σ under·c - y.lo,
    // each bound rounded down, so that a vector meeting the row meets the
    // measurement, and less a margin beyond the solver's tolerance, so that
    // its optimum, which lies on several rows at once, meets them all.
    const auto append = [&](std::vector<double> a, const Interval& bound) {
        if (!IsEmpty(bound) && std::isfinite(bound.lo))
            rows.push_back({std::move(a), bound.lo - solver_margin * (1 + std::fabs(bound.lo))});
    };
    append(over, Interval(y.hi) - Interval(at.hi) + Dot(over, scratch.corner));
    append(Negated(under), Interval(at.lo) - Dot(under, scratch.corner) - Interval(y.lo));
}

namespace {

// The time of the measurement's window where the model at `p` comes
// closest to the middle of its outputs: the time that leaves the vectors
// round p the most room.
double ClosestTime(const Program& program, const MeasurementRow& m, const std::vector<double>& p) {
    const double aim = m.y1 + (m.y2 - m.y1) / 2;
    double best = m.t1 + (m.t2 - m.t1) / 2, closest = rigorous::infinity;
    for (int k = 0; k <= time_samples; ++k) {
        const double t = k == time_samples ? m.t2 : m.t1 + (m.t2 - m.t1) * k / time_samples;
        if (const double off = std::fabs(Evaluate(program, p, t) - aim); off < closest) closest = off, best = t;
    }
    return best;
}

}  // namespace

std::vector<double> InnerExtreme(const Program& program, MeasurementRows measurements, const std::vector<Interval>& p,
                                 std::size_t i, bool maximum, RelaxationScratch& scratch) {
    const std::size_t d = program.parameters.size();
    const std::vector<Interval> box(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d));
    std::vector<double> middle(d);
    for (std::size_t k = 0; k < d; ++k) middle[k] = Midpoint(box[k]);
    thread_local std::vector<LinearRow> rows;
    rows.clear();
    for (const MeasurementRow& m : measurements)
        AppendInnerRows(program, box, ClosestTime(program, m, middle), Interval(m.y1, m.y2), maximum, rows, scratch);
    std::vector<double> c(d, 0.0);
    c[i] = maximum ? -1 : 1;
    return rigorous::Minimiser(c, box, rows);
}

}  // namespace model
