/*
 * Proves a whole parameter box consistent with the measurements by trying single times: one time
 * whose outward-rounded model interval fits the measured outputs settles a measurement, so false
 * means unproven, not refuted.
 */
#include "rigorous/inside.h"

#include <algorithm>

namespace rigorous {

Interval ModelAt(const ParameterBox& x, double t) {
    const Interval time(t);
    return Interval(20) * Exp(-(x.p1 * time)) - Interval(8) * Exp(-(x.p2 * time));
}

namespace {

// Some time of [from, to], itself within the measured window, puts the model
// over the whole box inside the measured outputs.
bool Witnessed(const ParameterBox& x, const MeasurementRow& m, double from, double to) {
    const Interval measured(m.y1, m.y2);
    const double width = to - from;
    for (int k = 0; k <= witness_pieces; ++k) {
        // The last time is `to` itself, as the rounded formula could miss it; [0, 8] gives 0, 0.5,
        // ..., 8.
        const double t = k == witness_pieces ? to : from + width * k / witness_pieces;
        if (!(m.t1 <= t && t <= m.t2)) continue;
        const Interval y = ModelAt(x, t);
        // IsSubset holds for an empty y, which would otherwise pass as a witness.
        if (!IsEmpty(y) && IsSubset(y, measured)) return true;
        if (width == 0) break;
    }
    return false;
}

}  // namespace

bool ProvenInside(const ParameterBox& x, MeasurementRows measurements, int outliers, const Windows* narrowed) {
    int missed = 0;
    for (std::size_t i = 0; i < measurements.size(); ++i) {
        const MeasurementRow& m = measurements[i];
        double from = m.t1, to = m.t2;
        if (narrowed != nullptr && i < narrowed->size() && !IsEmpty((*narrowed)[i].t)) {
            from = std::max(m.t1, (*narrowed)[i].t.lo);
            to = std::min(m.t2, (*narrowed)[i].t.hi);
        }
        // Disjoint windows leave from > to and count as a miss.
        if (!(from <= to) || !Witnessed(x, m, from, to)) {
            // With outliers = 1, the second miss ends the search.
            if (++missed > outliers) return false;
        }
    }
    return true;
}

}  // namespace rigorous
