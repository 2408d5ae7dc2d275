#pragma once

#include <vector>

#include "paving/events.h"
#include "paving/measurements.h"

// What an accepted box explains, kept for the event that reports it: the
// Explained of the event points into it. Bounds are taken as they are; a
// lower bound above the upper one (a proven engine's empty set: nothing
// explained, as for a measurement a way leaves out) is marked empty, not
// read as the two bounds in either order.
struct ExplainedStore {
    std::vector<interval> times;
    std::vector<interval> outputs;

    static interval Bounds(double lo, double hi) {
        interval x(lo, hi);
        x.empty = lo > hi;
        return x;
    }

    void Add(double t_lo, double t_hi, double y_lo, double y_hi) {
        times.push_back(Bounds(t_lo, t_hi));
        outputs.push_back(Bounds(y_lo, y_hi));
    }

    Explained View() const { return {times.data(), outputs.data(), static_cast<int>(times.size())}; }

    // The measurements themselves: what a box never contracted explains.
    static ExplainedStore Measured(MeasurementRows measurements) {
        ExplainedStore e;
        for (const MeasurementRow& m : measurements) e.Add(m.t1, m.t2, m.y1, m.y2);
        return e;
    }
};
