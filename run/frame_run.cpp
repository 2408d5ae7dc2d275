#include "run/frame_run.h"

#include <algorithm>

#include "paving/box_hull.h"
#include "estimation/hull_keeper.h"
#include "plot/frame_drawer.h"
#include "rigorous/boxes.h"

namespace {

void Pave(const PavingRequest& request, const PressDrawing& drawing, PavingRun run) {
    if (drawing.replay != nullptr) {
        drawing.replay->ReplayTo(*run.observer);
        return;
    }
    // The window's own press contracts in the global state's arrays.
    const Workspace global = GlobalWorkspace();
    if (drawing.data == nullptr) run.arrays = &global;
    Pave(request, run);
}

void MoveTo(repere& frame, const View& view) {
    frame.xrange = interval(view.x1, view.x2);
    frame.yrange = interval(view.y1, view.y2);
}

void RunParameterPlane(repere& frame, box& P, const PavingRequest& request, const PressDrawing& drawing,
                       const PavingRun& run) {
    ResetData();
    if (drawing.data != nullptr) drawing.data->Reset();
    if (drawing.parameter_view) MoveTo(frame, *drawing.parameter_view);
    FrameDrawer drawer(frame, drawing.plot_horizontal, drawing.plot_vertical);
    BoxHull hull;
    HullKeeper hulls = drawing.data != nullptr
                           ? HullKeeper(drawing.data->TcHull.data(), drawing.data->YmHull.data(), drawing.data->Count())
                           : HullKeeper();
    if (drawing.envelope != nullptr) drawing.envelope->Reset();
    const bool model = HasOwnModel(request);
    ObserverList observers{&drawer, &hulls, run.observer, model ? &hull : nullptr, drawing.envelope};
    PavingRun heard = run;
    heard.observer = &observers;
    Pave(request, drawing, heard);
    drawer.Finish();
    if (model) {
        // One component a parameter, however many there are.
        P = hull.Hull(static_cast<int>(request.initial.size()));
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

DataPlane DataPlaneOf(const PressDrawing& drawing) {
    if (drawing.data == nullptr) return {MeasurementCount, T, Y, TcHull, YmHull};
    const DataSet& d = *drawing.data;
    return {d.Count(), d.T.data(), d.Y.data(), d.TcHull.data(), d.YmHull.data()};
}

}  // namespace

PavingRequest WindowRequest(const box& P) {
    PavingRequest request;
    request.epsilon = Epsilon;
    for (int i = 1; i <= 2; ++i)
        request.initial[static_cast<std::size_t>(i - 1)] =
            P.empty ? rigorous::Empty() : rigorous::Bounds(P[i]);
    return request;
}

void Run(repere& frame, box& P, int mode) { Run(frame, P, mode, WindowRequest(P), PressDrawing{}, PavingRun{}); }

void Run(repere& frame, box& P, int mode, const PavingRequest& request, const PressDrawing& drawing,
         const PavingRun& run) {
    if (mode == 0) RunParameterPlane(frame, P, request, drawing, run);
    const bool model = HasOwnModel(request);
    if (mode == 1 && model) {
        // As the window's press starts the built-in model's from its
        // initial box, a model's starts from its own.
        P = rigorous::BoxOf(request.initial);
    }
    if (mode == 1) RunDataPlane(frame, DataPlaneOf(drawing), drawing.data_view, model ? drawing.envelope : nullptr);
}
