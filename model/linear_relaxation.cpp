#include "model/linear_relaxation.h"

#include <cmath>

#include "model/model_paver.h"

namespace model {
namespace {

using rigorous::Interval;
using rigorous::LinearRow;

// The row a·p ≤ bound, unless the whole box already satisfies it.
void AppendRow(std::vector<double> a, const Interval& bound, const std::vector<Interval>& p,
               std::vector<LinearRow>& rows) {
    const double b = bound.hi;
    if (IsEmpty(bound) || !std::isfinite(b)) return;
    Interval reach(0.0);
    bool moves = false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (a[i] != 0) reach = reach + Interval(a[i]) * p[i], moves = true;
    if (!moves || reach.hi <= b) return;
    rows.push_back({std::move(a), b});
}

// Σ a_i·c_i, rounded outward.
Interval Dot(const std::vector<double>& a, const std::vector<Interval>& c) {
    Interval s(0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != 0) s = s + Interval(a[i]) * c[i];
    return s;
}

std::vector<double> Negated(std::vector<double> a) {
    for (double& v : a) v = -v;
    return a;
}

}  // namespace

void AppendRelaxation(const Program& program, const std::vector<Interval>& p, const Interval& t, const Interval& y,
                      std::vector<LinearRow>& rows, RelaxationScratch& scratch) {
    const std::size_t d = program.parameters.size();
    const std::vector<Interval> box(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d));
    const Tangent tangent = TangentOver(program, box, t, scratch.tangent);
    if (!tangent.smooth) return;
    std::vector<double> low(d), high(d);
    for (std::size_t i = 0; i < d; ++i) low[i] = tangent.gradient[i].lo, high[i] = tangent.gradient[i].hi;
    const Interval top(y.hi), bottom(y.lo);
    for (const bool upper_corner : {false, true}) {
        scratch.corner.resize(d);
        for (std::size_t i = 0; i < d; ++i) scratch.corner[i] = Interval(upper_corner ? box[i].hi : box[i].lo);
        const Interval at = ModelOver(program, scratch.corner, t, scratch.values);
        if (IsEmpty(at)) continue;
        // From the lower corner q - c ≥ 0: the gradient's lower ends give the
        // lower plane, its upper ends the upper one; from the upper corner
        // the other way round.
        const std::vector<double>& under = upper_corner ? high : low;
        const std::vector<double>& over = upper_corner ? low : high;
        if (std::isfinite(at.lo)) AppendRow(under, top - Interval(at.lo) + Dot(under, scratch.corner), box, rows);
        if (std::isfinite(at.hi))
            AppendRow(Negated(over), Interval(at.hi) - Dot(over, scratch.corner) - bottom, box, rows);
    }
}

}  // namespace model

namespace model {

rigorous::HullVerdict NarrowByRelaxation(const Program& program, std::vector<Interval>& p,
                                         const std::vector<Interval>& times, const std::vector<Interval>& outputs,
                                         RelaxationScratch& scratch) {
    thread_local std::vector<LinearRow> rows;
    rows.clear();
    for (std::size_t i = 0; i < times.size(); ++i) AppendRelaxation(program, p, times[i], outputs[i], rows, scratch);
    const std::size_t d = program.parameters.size();
    std::vector<Interval> box(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d));
    const rigorous::HullVerdict verdict = rigorous::NarrowToPolytope(box, rows);
    std::copy(box.begin(), box.end(), p.begin());
    return verdict;
}

}  // namespace model

namespace model {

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
    // each bound rounded down so that a vector meeting the row meets the
    // measurement.
    const auto append = [&](std::vector<double> a, const Interval& bound) {
        if (!IsEmpty(bound) && std::isfinite(bound.lo)) rows.push_back({std::move(a), bound.lo});
    };
    append(over, Interval(y.hi) - Interval(at.hi) + Dot(over, scratch.corner));
    append(Negated(under), Interval(at.lo) - Dot(under, scratch.corner) - Interval(y.lo));
}

std::vector<double> InnerExtreme(const Program& program, MeasurementRows measurements, const std::vector<Interval>& p,
                                 const std::vector<Interval>& times, std::size_t i, bool maximum,
                                 RelaxationScratch& scratch) {
    thread_local std::vector<LinearRow> rows;
    rows.clear();
    for (std::size_t m = 0; m < measurements.size(); ++m) {
        const Interval window = m < times.size() && !IsEmpty(times[m])
                                    ? times[m]
                                    : Interval(measurements[m].t1, measurements[m].t2);
        AppendInnerRows(program, p, Midpoint(window), Interval(measurements[m].y1, measurements[m].y2), maximum, rows,
                        scratch);
    }
    const std::size_t d = program.parameters.size();
    std::vector<double> c(d, 0.0);
    c[i] = maximum ? -1 : 1;
    const std::vector<Interval> box(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d));
    return rigorous::Minimiser(c, box, rows);
}

}  // namespace model
