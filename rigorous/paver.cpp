#include "rigorous/paver.h"

#include "estimation/depth_first.h"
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

struct Item {
    ParameterBox x;
    int depth;
};

struct Paving {
    MeasurementRows measurements;
    double epsilon;
    SharedBudget& budget;
    int outliers;

    void operator()(Item& item, PavingObserver& observer, std::vector<Item>& halves) {
        ParameterBox& x = item.x;
        const int depth = item.depth;
        if (budget.Spent()) {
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
        halves.push_back({lower, depth + 1});
        halves.push_back({upper, depth + 1});
    }
};

}  // namespace

StopReason Pave(const ParameterBox& x, double epsilon, PavingObserver& observer, Budget* budget) {
    return Pave(x, BuiltInMeasurements(), epsilon, observer, budget);
}

StopReason Pave(const ParameterBox& x, MeasurementRows measurements, double epsilon, PavingObserver& observer,
                Budget* budget, int outliers, int threads, depth_first::Split* split) {
    if (budget != nullptr) budget->Start();
    SharedBudget shared(budget);
    Paving paving{measurements, epsilon, shared, outliers};
    if (split != nullptr) depth_first::PavePart(Item{x, 1}, paving, observer, threads, *split);
    else depth_first::Pave(Item{x, 1}, paving, observer, threads);
    return budget != nullptr ? budget->Reason() : StopReason::none;
}

}  // namespace rigorous
