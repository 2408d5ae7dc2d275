#pragma once

#include "estimation/budget.h"
#include "estimation/events.h"
#include "estimation/state.h"
#include "estimation/verdict.h"
#include "interval/box.h"
#include "plot/repere.h"

// The estimation as the window drives it: contraction, paving and the run
// routine, each drawing through a plot frame as it goes. Thin adapters over
// the engines, which only report events.

// Contracts X against the ten measurements to a fixed point, outlining X in
// black at the start of every pass. Returns outside (with X marked empty) or
// undetermined.
verdict Contract(repere& frame, box& X);

// Paves X at precision Epsilon: the outlines of every pass in black, the
// accepted boxes in yellow, and the hull accumulators widened with them.
void Sivia(repere& frame, box& X);

// How mode 0 of Run paves, beyond what the window needs: which engine, an
// observer that hears every event as well (counts, progress), and a budget.
enum class Engine { estimated, proven };

struct PavingPlan {
    Engine engine = Engine::estimated;
    PavingObserver* observer = nullptr;  // not owned
    Budget* budget = nullptr;            // not owned; Reason() tells how mode 0 ended
};

// Mode 0 paves P and narrows it to the hull of the accepted boxes; mode 1
// draws the data plane through the frame, moved to [-1, 30] × [-15, 15].
// Any other mode does nothing.
void Run(repere& frame, box& P, int mode);
void Run(repere& frame, box& P, int mode, const PavingPlan& plan);
