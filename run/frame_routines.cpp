/*
 * Runs the estimated contraction and paving with a frame drawer listening; a paving feeds the hull
 * accumulators from the same events.
 */
#include "run/frame_run.h"

#include "estimation/contractor.h"
#include "estimation/hull_keeper.h"
#include "estimation/paver.h"
#include "plot/frame_drawer.h"

verdict Contract(repere& frame, box& X) {
    FrameDrawer drawer(frame);
    return Contract(X, drawer);
}

void Sivia(repere& frame, box& X) {
    FrameDrawer drawer(frame);
    HullKeeper hulls;
    ObserverList both{&drawer, &hulls};
    Pave(X, Epsilon, both);
}
