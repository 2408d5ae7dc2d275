#include "rigorous/paver.h"

#include "estimation/explained_store.h"
#include "rigorous/inside.h"

#include <algorithm>

namespace rigorous {
namespace {

// Proven bounds are finite here (the box is, and so are the times and the
// outputs within the measured ones), so they are taken as they are.
ExplainedStore FromWindows(const Windows& windows) {
    ExplainedStore e;
    for (const MeasurementWindow& w : windows) e.Add(w.t.lo, w.t.hi, w.y.lo, w.y.hi);
    return e;
}

struct Paving {
    MeasurementRows measurements;
    double epsilon;
    PavingObserver& observer;
    Budget* budget;
    int outliers;

    void Visit(ParameterBox x, int depth) {
        if (budget != nullptr && budget->Spent()) {
            observer.Accepted(ToBox(x), ExplainedStore::Measured(measurements).View(), Acceptance::unexamined, depth);
            return;
        }
        const ParameterBox entered = x;
        const double w = std::max(Width(x.p1), Width(x.p2));
        Windows windows;
        if (!Contract(x, measurements, windows, &observer, outliers)) {
            observer.Rejected(ToBox(entered), depth);
            return;
        }
        if (ProvenInside(x, measurements, outliers, &windows)) {
            observer.Inside(ToBox(x), FromWindows(windows).View(), depth);
            return;
        }
        if (!(w >= epsilon)) {
            observer.Accepted(ToBox(x), FromWindows(windows).View(), Acceptance::narrow, depth);
            return;
        }
        const bool along_p2 = Width(x.p2) > Width(x.p1);
        Interval& side = along_p2 ? x.p2 : x.p1;
        const double c = Midpoint(side);
        if (!(side.lo < c && c < side.hi)) {
            observer.Accepted(ToBox(x), FromWindows(windows).View(), Acceptance::unsplittable, depth);
            return;
        }
        ParameterBox lower = x, upper = x;
        (along_p2 ? lower.p2 : lower.p1).hi = c;
        (along_p2 ? upper.p2 : upper.p1).lo = c;
        observer.Bisected(ToBox(x), ToBox(lower), ToBox(upper), depth);
        // The windows are done with: a long table's would otherwise be held
        // at every level of the nesting.
        Windows().swap(windows);
        Visit(lower, depth + 1);
        Visit(upper, depth + 1);
    }
};

}  // namespace

StopReason Pave(const ParameterBox& x, double epsilon, PavingObserver& observer, Budget* budget) {
    return Pave(x, BuiltInMeasurements(), epsilon, observer, budget);
}

StopReason Pave(const ParameterBox& x, MeasurementRows measurements, double epsilon, PavingObserver& observer,
                Budget* budget, int outliers) {
    if (budget != nullptr) budget->Start();
    Paving{measurements, epsilon, observer, budget, outliers}.Visit(x, 1);
    return budget != nullptr ? budget->Reason() : StopReason::none;
}

}  // namespace rigorous
