#pragma once

#include "paving/measurements.h"
#include "estimation/verdict.h"
#include "interval/box.h"
#include "interval/interval.h"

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
