#include "rigorous/paver.h"

#include <algorithm>

#include "paving/explained_store.h"
#include "paving/step.h"
#include "rigorous/inside.h"
#include "rigorous/relaxed.h"

namespace rigorous {
namespace {

// Proven bounds are finite here (the box is, and so are the times and the
// outputs within the measured ones), so they are taken as they are.
ExplainedStore FromWindows(const Windows& windows) {
    ExplainedStore e;
    for (const MeasurementWindow& w : windows) e.Add(w.t.lo, w.t.hi, w.y.lo, w.y.hi);
    return e;
}

// The built-in model's side of the paving step.
struct Engine {
    using Box = ParameterBox;

    MeasurementRows measurements;
    int outliers;
    std::vector<KeptTable> ways;  // when paved way by way

    struct Contraction {
        bool inside = false;
        Windows windows;
        ExplainedStore Explained() const { return FromWindows(windows); }
    };

    box ToBox(const Box& x) const { return rigorous::ToBox(x); }
    double Width(const Box& x) const { return std::max(rigorous::Width(x.p1), rigorous::Width(x.p2)); }
    ExplainedStore Measured() const { return ExplainedStore::Measured(measurements); }

    bool Contract(Box& x, int table, PavingObserver& observer, Contraction& c) const {
        const PavedAgainst against = Against(measurements, ways, table, outliers);
        if (!rigorous::Contract(x, against.rows, c.windows, &observer, against.outliers)) return false;
        c.inside = ProvenInside(x, against.rows, against.outliers, &c.windows);
        if (const KeptTable* way = against.way) {
            // The measurements left out explain nothing here.
            Windows all(measurements.size(), MeasurementWindow{Empty(), Empty()});
            for (std::size_t i = 0; i < all.size(); ++i) all[i].t = Interval(measurements[i].t1, measurements[i].t2);
            c.windows = Spread(c.windows, *way, std::move(all));
        }
        return true;
    }

    // Along p2 when it is wider, else p1.
    std::optional<std::pair<Box, Box>> Halves(const Box& x) const {
        const bool along_p2 = rigorous::Width(x.p2) > rigorous::Width(x.p1);
        const Interval& side = along_p2 ? x.p2 : x.p1;
        const double c = Midpoint(side);
        if (!(side.lo < c && c < side.hi)) return std::nullopt;
        Box lower = x, upper = x;
        (along_p2 ? lower.p2 : lower.p1).hi = c;
        (along_p2 ? upper.p2 : upper.p1).lo = c;
        return std::pair{lower, upper};
    }
};

}  // namespace

StopReason Pave(const ParameterBox& x, double epsilon, PavingObserver& observer, Budget* budget) {
    return Pave(x, BuiltInMeasurements(), epsilon, observer, budget);
}

StopReason Pave(const ParameterBox& x, MeasurementRows measurements, double epsilon, PavingObserver& observer,
                Budget* budget, int outliers, int threads, depth_first::Split* split, depth_first::Across* across) {
    Engine engine{measurements, outliers, {}};
    if (PavedWayByWay(measurements.size(), outliers)) engine.ways = KeptTables(measurements, outliers);
    return paving::Pave(engine, x, epsilon, observer, budget, engine.ways.size(), paving::Spread{threads, split, across});
}

}  // namespace rigorous
