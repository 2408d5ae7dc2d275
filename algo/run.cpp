#include "algo/algo.h"

#include "estimation/hull_keeper.h"
#include "estimation/paver.h"
#include "plot/frame_drawer.h"
#include "rigorous/paver.h"

namespace {

void Pave(box& P, const PavingPlan& plan, PavingObserver& observer) {
    if (plan.engine == Engine::estimated) {
        Pave(P, Epsilon, observer, plan.budget);
        return;
    }
    if (P.empty) return;
    const rigorous::ParameterBox x{rigorous::Interval(Inf(P[1]), Sup(P[1])), rigorous::Interval(Inf(P[2]), Sup(P[2]))};
    rigorous::Pave(x, Epsilon, observer, plan.budget);
}

void RunParameterPlane(repere& frame, box& P, const PavingPlan& plan) {
    ResetData();
    FrameDrawer drawer(frame);
    HullKeeper hulls;
    ObserverList observers{&drawer, &hulls, plan.observer};
    Pave(P, plan, observers);
    P[1] = P1Hull;
    P[2] = P2Hull;
    // With no box accepted the accumulators are still empty and their
    // bounds are left over from an earlier run: P has no meaning then.
    if (P1Hull.empty) P.empty = true;
}

// The measurement boxes in blue and, over each, the box of times and outputs
// that the accepted parameters of the last paving explain.
void RunDataPlane(repere& frame) {
    frame.xrange = interval(-1, 30);
    frame.yrange = interval(-15, 15);
    box B(2, true);
    B[1] = frame.xrange;
    B[2] = frame.yrange;
    PaintBox(frame, B, clWhite, clWhite, bsSolid);
    for (int i = 1; i <= MeasurementCount; ++i) {
        B[1] = T[i];
        B[2] = Y[i];
        OutlineBox(frame, B, clBlue, psSolid, 2);
        // An accumulator still empty holds bounds of an earlier run.
        if (TcHull[i].empty || YmHull[i].empty) continue;
        B[1] = TcHull[i];
        B[2] = YmHull[i];
        PaintBox(frame, B, clSilver, clPurple, bsSolid);
    }
}

}  // namespace

void Run(repere& frame, box& P, int mode) { Run(frame, P, mode, PavingPlan{}); }

void Run(repere& frame, box& P, int mode, const PavingPlan& plan) {
    if (mode == 0) RunParameterPlane(frame, P, plan);
    if (mode == 1) RunDataPlane(frame);
}
