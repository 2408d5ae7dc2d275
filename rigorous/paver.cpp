#include "rigorous/paver.h"

#include "paving/depth_first.h"
#include "paving/explained_store.h"
#include "rigorous/inside.h"
#include "rigorous/relaxed.h"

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

// `table`: the way of leaving measurements out that the box is paved for
// (see PavedWayByWay), all of them (whole), or, at the root of a paving
// way by way, none yet: the root tells nothing and has the box paved once
// for each way, in order.
constexpr int whole = -1, every_way = -2;

struct Item {
    ParameterBox x;
    int depth;
    int table = whole;
};

struct Paving {
    MeasurementRows measurements;
    double epsilon;
    SharedBudget& budget;
    int outliers;
    std::vector<KeptTable> ways;

    void operator()(Item& item, PavingObserver& observer, std::vector<Item>& halves) {
        ParameterBox& x = item.x;
        const int depth = item.depth;
        if (item.table == every_way) {
            for (std::size_t k = 0; k < ways.size(); ++k) halves.push_back({x, depth + 1, static_cast<int>(k)});
            return;
        }
        if (budget.Spent()) {
            observer.Accepted(ToBox(x), ExplainedStore::Measured(measurements).View(), Acceptance::unexamined, depth);
            return;
        }
        const ParameterBox entered = x;
        const double w = std::max(Width(x.p1), Width(x.p2));
        const KeptTable* way = item.table >= 0 ? &ways[static_cast<std::size_t>(item.table)] : nullptr;
        const MeasurementRows rows = way != nullptr ? MeasurementRows(way->rows) : measurements;
        const int missed = way != nullptr ? 0 : outliers;
        Windows windows;
        if (!Contract(x, rows, windows, &observer, missed)) {
            observer.Rejected(ToBox(entered), depth);
            return;
        }
        const bool inside = ProvenInside(x, rows, missed, &windows);
        if (way != nullptr) {
            // The measurements left out explain nothing here.
            Windows all(measurements.size(), MeasurementWindow{Empty(), Empty()});
            for (std::size_t i = 0; i < all.size(); ++i) all[i].t = Interval(measurements[i].t1, measurements[i].t2);
            windows = Spread(windows, *way, std::move(all));
        }
        if (inside) {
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
        halves.push_back({lower, depth + 1, item.table});
        halves.push_back({upper, depth + 1, item.table});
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
    Paving paving{measurements, epsilon, shared, outliers, {}};
    Item root{x, 1};
    if (PavedWayByWay(measurements.size(), outliers)) {
        paving.ways = KeptTables(measurements, outliers);
        root = {x, 0, every_way};
    }
    if (split != nullptr) depth_first::PavePart(root, paving, observer, threads, *split);
    else depth_first::Pave(root, paving, observer, threads);
    return budget != nullptr ? budget->Reason() : StopReason::none;
}

}  // namespace rigorous
