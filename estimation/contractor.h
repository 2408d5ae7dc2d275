#pragma once

#include "paving/events.h"
#include "estimation/verdict.h"
#include "estimation/workspace.h"
#include "interval/box.h"

// Contracts X against the ten measurements of the global state to a fixed
// point, telling the observer at the start of every pass. Returns outside
// (with X marked empty) or undetermined; leaves Tc, Ym, V1 and V2 as the
// last pass wrote them.
verdict Contract(box& X, PavingObserver& observer);

// The same on the arrays of a workspace: any table of measurements.
verdict Contract(box& X, const Workspace& w, PavingObserver& observer);
