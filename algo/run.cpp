#include "algo/algo.h"

#include <algorithm>

#include "paving/box_hull.h"
#include "estimation/hull_keeper.h"
#include "estimation/paver.h"
#include "model/model_paver.h"
#include "plot/frame_drawer.h"
#include "rigorous/paver.h"

namespace {

void Pave(box& P, const PavingPlan& plan, PavingObserver& observer) {
    if (plan.replay != nullptr) {
        plan.replay->ReplayTo(observer);
        return;
    }
    if (plan.engine == Engine::estimated) {
        Pave(P, plan.data != nullptr ? plan.data->Work() : GlobalWorkspace(), Epsilon, observer, plan.budget);
        return;
    }
    if (plan.engine == Engine::model) {
        model::PaveOptions options;
        options.budget = plan.budget;
        options.outliers = plan.outliers;
        options.threads = plan.threads;
        options.split = plan.split;
        options.time_pieces = plan.time_pieces;
        model::Pave(*plan.program, plan.data != nullptr ? plan.data->Rows() : BuiltInMeasurements(), plan.model_initial,
                    Epsilon, observer, options);
        return;
    }
    if (P.empty) return;
    const rigorous::ParameterBox x{rigorous::Interval(Inf(P[1]), Sup(P[1])), rigorous::Interval(Inf(P[2]), Sup(P[2]))};
    rigorous::Pave(x, plan.data != nullptr ? plan.data->Rows() : BuiltInMeasurements(), Epsilon, observer, plan.budget,
                   plan.outliers, plan.threads, plan.split);
}

void MoveTo(repere& frame, const View& view) {
    frame.xrange = interval(view.x1, view.x2);
    frame.yrange = interval(view.y1, view.y2);
}

void RunParameterPlane(repere& frame, box& P, const PavingPlan& plan) {
    ResetData();
    if (plan.data != nullptr) plan.data->Reset();
    if (plan.initial) P = *plan.initial;
    if (plan.parameter_view) MoveTo(frame, *plan.parameter_view);
    FrameDrawer drawer(frame, plan.plot_horizontal, plan.plot_vertical);
    BoxHull hull;
    HullKeeper hulls = plan.data != nullptr
                           ? HullKeeper(plan.data->TcHull.data(), plan.data->YmHull.data(), plan.data->Count())
                           : HullKeeper();
    if (plan.envelope != nullptr) plan.envelope->Reset();
    ObserverList observers{&drawer, &hulls, plan.observer, plan.engine == Engine::model ? &hull : nullptr,
                           plan.envelope};
    Pave(P, plan, observers);
    if (plan.engine == Engine::model) {
        // One component a parameter, however many there are.
        P = hull.Hull(static_cast<int>(plan.model_initial.size()));
        return;
    }
    P[1] = P1Hull;
    P[2] = P2Hull;
    // With no box accepted the accumulators are still empty and their
    // bounds are left over from an earlier run: P has no meaning then.
    if (P1Hull.empty) P.empty = true;
}

// What the data plane draws, numbered from 1: the measurements and the hulls
// of the last paving, the global state's or a DataSet's.
struct DataPlane {
    int count;
    const interval* T;
    const interval* Y;
    const interval* TcHull;
    const interval* YmHull;
};

// The model's envelope, slice by slice, held to the world window (its
// bounds may be infinite); the measurement boxes in blue over it.
void DrawEnvelope(repere& frame, const DataPlane& d, const model::EnvelopeKeeper& envelope) {
    box B(2, true);
    const double below = Inf(frame.yrange), above = Sup(frame.yrange);
    const auto paint = [&](const model::EnvelopeKeeper::Slice& s, TColor pen) {
        if (rigorous::IsEmpty(s.y) || s.y.hi < below || s.y.lo > above) return;
        B[1] = interval(s.t.lo, s.t.hi);
        B[2] = interval(std::max(s.y.lo, below), std::min(s.y.hi, above));
        PaintBox(frame, B, clSilver, pen, bsSolid);
    };
    // The band over the whole span first, without outlines between its
    // slices; the measurements' own slices over it.
    for (const model::EnvelopeKeeper::Slice& s : envelope.Band()) paint(s, clSilver);
    for (int i = 0; i < envelope.Count(); ++i)
        for (const model::EnvelopeKeeper::Slice& s : envelope.Of(i)) paint(s, clPurple);
    for (int i = 1; i <= d.count; ++i) {
        B[1] = d.T[i];
        B[2] = d.Y[i];
        OutlineBox(frame, B, clBlue, psSolid, 2);
    }
}

// The measurement boxes in blue and, over each, the box of times and outputs
// that the accepted parameters of the last paving explain; for a model, its
// envelope instead.
void RunDataPlane(repere& frame, const DataPlane& d, const std::optional<View>& view,
                  const model::EnvelopeKeeper* envelope) {
    MoveTo(frame, view.value_or(data_plane));
    box B(2, true);
    B[1] = frame.xrange;
    B[2] = frame.yrange;
    PaintBox(frame, B, clWhite, clWhite, bsSolid);
    if (envelope != nullptr) {
        DrawEnvelope(frame, d, *envelope);
        return;
    }
    for (int i = 1; i <= d.count; ++i) {
        B[1] = d.T[i];
        B[2] = d.Y[i];
        OutlineBox(frame, B, clBlue, psSolid, 2);
        // An accumulator still empty holds bounds of an earlier run.
        if (d.TcHull[i].empty || d.YmHull[i].empty) continue;
        B[1] = d.TcHull[i];
        B[2] = d.YmHull[i];
        PaintBox(frame, B, clSilver, clPurple, bsSolid);
    }
}

DataPlane DataPlaneOf(const PavingPlan& plan) {
    if (plan.data == nullptr) return {MeasurementCount, T, Y, TcHull, YmHull};
    const DataSet& d = *plan.data;
    return {d.Count(), d.T.data(), d.Y.data(), d.TcHull.data(), d.YmHull.data()};
}

}  // namespace

void Run(repere& frame, box& P, int mode) { Run(frame, P, mode, PavingPlan{}); }

void Run(repere& frame, box& P, int mode, const PavingPlan& plan) {
    if (mode == 0) RunParameterPlane(frame, P, plan);
    if (mode == 1 && plan.engine == Engine::model) {
        // As the window's press starts the built-in model's from its
        // initial box, a model's starts from its own.
        box initial(static_cast<int>(plan.model_initial.size()), true);
        for (std::size_t i = 0; i < plan.model_initial.size(); ++i) {
            const rigorous::Interval& x = plan.model_initial[i];
            initial[static_cast<int>(i) + 1] = interval(x.lo, x.hi);
        }
        P = initial;
    }
    if (mode == 1)
        RunDataPlane(frame, DataPlaneOf(plan), plan.data_view, plan.engine == Engine::model ? plan.envelope : nullptr);
}
