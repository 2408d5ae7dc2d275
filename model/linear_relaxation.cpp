/*
 * Turns measurements into linear inequalities over a parameter box and uses them together to
 * shrink it. For one measurement, the slopes over the whole box and window and the model's value
 * at two opposite corners give up to four rows. The narrowing step pools the rows of the whole set
 * and hands them to the polytope hull. The same slopes, weighted by the box's sides, also pick a
 * component to split. Buffers for tangents and corner values come from the caller's scratch.
 */
#include "model/linear_relaxation.h"

#include <algorithm>
#include <cmath>

#include "model/model_paver.h"

namespace model {
namespace {

using rigorous::Dot;
using rigorous::Interval;
using rigorous::LinearRow;
using rigorous::Negated;

// The row a·p ≤ bound, unless the whole box already satisfies it.
void AppendRow(std::vector<double> a, const Interval& bound, const std::vector<Interval>& p,
               std::vector<LinearRow>& rows) {
    // The upper end of the bound holds for every value the interval encloses, so rounding can only
    // loosen the row, never cut off a vector that meets the measurement.
    const double b = bound.hi;
    if (IsEmpty(bound) || !std::isfinite(b)) return;
    const bool moves = std::any_of(a.begin(), a.end(), [](double v) { return v != 0; });
    if (!moves || Dot(a, p).hi <= b) return;
    rows.push_back({std::move(a), b});
}

}  // namespace

void AppendRelaxation(const Program& program, const std::vector<Interval>& p, const Interval& t, const Interval& y,
                      std::vector<LinearRow>& rows, RelaxationScratch& scratch) {
    const std::size_t d = program.parameters.size();
    // p may carry kept nodes after the parameters; only the first d entries are coordinates of the
    // planes.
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
        // With one parameter in [0, 2], slope [1, 3], model 0 at the lower corner and Y's top at
        // 1, this gives 1·q ≤ 1 - 0 + 0, which cuts the box to [0, 1].
        if (std::isfinite(at.lo)) AppendRow(under, top - Interval(at.lo) + Dot(under, scratch.corner), box, rows);
        if (std::isfinite(at.hi))
            AppendRow(Negated(over), Interval(at.hi) - Dot(over, scratch.corner) - bottom, box, rows);
    }
}

rigorous::HullVerdict NarrowByRelaxation(const Program& program, std::vector<Interval>& p,
                                         const std::vector<Interval>& times, const std::vector<Interval>& outputs,
                                         RelaxationScratch& scratch) {
    thread_local std::vector<LinearRow> rows;
    rows.clear();
    for (std::size_t i = 0; i < times.size(); ++i) AppendRelaxation(program, p, times[i], outputs[i], rows, scratch);
    const std::size_t d = program.parameters.size();
    std::vector<Interval> box(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d));
    const rigorous::HullVerdict verdict = rigorous::NarrowToPolytope(box, rows);
    // Entries past the parameters keep their old values, still valid for the smaller box.
    std::copy(box.begin(), box.end(), p.begin());
    return verdict;
}


std::size_t LeastLinearComponent(const Program& program, MeasurementRows measurements, const std::vector<Interval>& p,
                                 RelaxationScratch& scratch) {
    const std::size_t d = program.parameters.size();
    const std::vector<Interval> box(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(d));
    std::vector<double> error(d, 0.0);
    for (const MeasurementRow& m : measurements) {
        const Tangent tangent = TangentOver(program, box, Interval(m.t1, m.t2), scratch.tangent);
        if (!tangent.smooth) return p.size();
        // A slope in [1, 3] along a side of 2 adds 4; a constant slope adds nothing, however wide
        // the side.
        for (std::size_t k = 0; k < d; ++k) error[k] += Width(tangent.gradient[k]) * Width(box[k]);
    }
    const std::size_t k = static_cast<std::size_t>(std::max_element(error.begin(), error.end()) - error.begin());
    // A zero maximum means no split would tighten the planes, so p.size() is returned here too.
    return error[k] > 0 ? k : p.size();
}

}  // namespace model
