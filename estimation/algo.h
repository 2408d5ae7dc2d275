#pragma once

#include "estimation/measurements.h"
#include "estimation/verdict.h"
#include "interval/box.h"
#include "interval/interval.h"
#include "plot/repere.h"

// The estimation of (p1, p2) in y(t) = 20·exp(-p1·t) - 8·exp(-p2·t) from ten
// bounded-error measurements. The whole state is global; every routine reads
// and writes it directly, so none of them is reentrant.
//
// Arrays have eleven slots; measurements use slots 1 to 10.

extern interval P1Hull;       // hull of p1 over the accepted boxes
extern interval P2Hull;       // hull of p2 over the accepted boxes
extern interval YmHull[11];   // per measurement: hull of Ym over the accepted boxes
extern interval TcHull[11];   // per measurement: hull of Tc over the accepted boxes
extern interval Y[11];        // measured outputs
extern interval Ym[11];       // model outputs narrowed to Y
extern interval T[11];        // measured times
extern interval Tc[11];       // times narrowed by the contractor
extern interval V1[11];       // first model term 20·exp(-p1·t)
extern interval V2[11];       // second model term 8·exp(-p2·t)
extern box P;                 // the parameter box (p1, p2)

extern double Epsilon;        // paving precision: narrower boxes are accepted
extern int RunCount;          // the mode of the next run: 0 paving, 1 data plane

// Writes the measurements and empties the hull accumulators (their bounds
// stay as they were; only the empty flags change).
void ResetData();

// Contracts X against the ten measurements to a fixed point, outlining X in
// black at the start of every pass. Returns outside (with X marked empty) or
// undetermined.
verdict Contract(repere& frame, box& X);

// Paves X depth-first, lower half first: rejected boxes are dropped, boxes
// at least Epsilon wide before contraction are bisected, narrower ones are
// painted yellow and widen the hull accumulators.
void Sivia(repere& frame, box& X);

// The paver that mode 0 of Run uses: Sivia unless another is put in place.
using PaverFunction = void (*)(repere& frame, box& X);
extern PaverFunction Paver;

// Mode 0 paves P and narrows it to the hull of the accepted boxes; mode 1
// draws the data plane through the frame, moved to [-1, 30] × [-15, 15].
// Any other mode does nothing.
void Run(repere& frame, box& P, int mode);

// What the paver did since the last mode-0 run began: the figures that
// explain the work and the picture.
struct PavingCounts {
    long contractions = 0;  // calls of Contract
    long passes = 0;        // contraction passes, one black outline each
    long rejected = 0;      // boxes dropped as outside
    long accepted = 0;      // boxes painted yellow
    long bisections = 0;
    int depth = 0;          // deepest nesting of Sivia calls
};

extern PavingCounts Counts;
