#pragma once

#include <optional>
#include <vector>

#include "paving/budget.h"
#include "paving/depth_first.h"
#include "paving/events.h"
#include "estimation/state.h"
#include "estimation/verdict.h"
#include "estimation/workspace.h"
#include "interval/box.h"
#include "model/envelope.h"
#include "model/model_paver.h"
#include "model/program.h"
#include "rigorous/interval.h"
#include "plot/repere.h"
#include "plot/view.h"
#include "run/pave.h"
#include "run/paving_request.h"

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

// How a press draws, beyond what it paves: the table whose hulls the data
// plane shows, other world windows, the two components the parameter plane
// shows, a model's envelope, or events told instead of paving. The default
// is the window's.
struct PressDrawing {
    DataSet* data = nullptr;             // not owned; the global state's table when null
    std::optional<View> parameter_view;  // mode 0's world window instead of the frame's
    std::optional<View> data_view;       // mode 1's instead of [-1, 30] × [-15, 15]
    int plot_horizontal = 1;             // a vertical 0: none
    int plot_vertical = 2;
    // Mode 0 keeps the model's envelope over the accepted boxes here, and
    // mode 1 draws it beside the measurements instead of their hull boxes.
    model::EnvelopeKeeper* envelope = nullptr;  // not owned
    const EventSource* replay = nullptr;        // mode 0 tells these events instead of paving; not owned
};

// The window's paving of P as it stands, an empty P included: the
// estimated engine on the built-in table at the precision Epsilon.
PavingRequest WindowRequest(const box& P);

// Mode 0 paves P and narrows it to the hull of the accepted boxes; mode 1
// draws the data plane through the frame, moved to [-1, 30] × [-15, 15].
// Any other mode does nothing. Without a request, the window's.
void Run(repere& frame, box& P, int mode);
// Mode 0 paves the request's initial box (its precision, not Epsilon's)
// and tells `run` every event as well; with the estimated engine on the
// global state's table, in the global state's arrays.
void Run(repere& frame, box& P, int mode, const PavingRequest& request, const PressDrawing& drawing,
         const PavingRun& run);
