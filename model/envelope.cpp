/*
 * Keeps, for each time slice, the hull of the model's outputs over the boxes a paving accepts or
 * finds inside. The constructor fixes the slices, Widen grows their y with each such box, and
 * Reset empties y but keeps the times.
 */
#include "model/envelope.h"

#include <algorithm>
#include <cmath>

#include "model/model_paver.h"
#include "rigorous/boxes.h"

namespace model {

namespace {

// [lo, hi] in n slices that meet end to end and cover it exactly.
std::vector<EnvelopeKeeper::Slice> Sliced(double lo, double hi, int n) {
    std::vector<EnvelopeKeeper::Slice> row;
    double from = lo;
    for (int k = 1; k <= n; ++k) {
        // The last slice ends at hi itself, and max keeps rounding from putting an end before its
        // start. [0, 4] in 8 slices has ends 0.5, 1 and so on to 4.
        const double to = k == n ? hi : std::max(from, lo + (hi - lo) * k / n);
        row.push_back({Interval(from, to), rigorous::Empty()});
        from = to;
    }
    return row;
}

}  // namespace

EnvelopeKeeper::EnvelopeKeeper(const Program& program, MeasurementRows measurements, Interval span)
    : program_(program) {
    for (const MeasurementRow& m : measurements) slices_.push_back(Sliced(m.t1, m.t2, m.t2 > m.t1 ? slices : 1));
    // An empty or unbounded span leaves band_ without slices.
    if (!rigorous::IsEmpty(span) && std::isfinite(span.lo) && std::isfinite(span.hi))
        band_ = Sliced(span.lo, span.hi, span.hi > span.lo ? band_slices : 1);
}

void EnvelopeKeeper::Reset() {
    for (std::vector<Slice>& row : slices_)
        for (Slice& s : row) s.y = rigorous::Empty();
    for (Slice& s : band_) s.y = rigorous::Empty();
}

void EnvelopeKeeper::Widen(const box& X) {
    const Parameters p = rigorous::ComponentsOf(X);
    for (std::vector<Slice>& row : slices_)
        for (Slice& s : row) s.y = Hull(s.y, ModelOver(program_, p, s.t, values_));
    for (Slice& s : band_) s.y = Hull(s.y, ModelOver(program_, p, s.t, values_));
}

void EnvelopeKeeper::Accepted(const box& X, const Explained&, Acceptance, int) { Widen(X); }
void EnvelopeKeeper::Inside(const box& X, const Explained&, int) { Widen(X); }

}  // namespace model
