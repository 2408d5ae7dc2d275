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

// How Run paves and draws, beyond what the window needs: which engine, an
// observer that hears every event as well (counts, progress, box lists), a
// budget, other measurements, another initial box and other world windows.
// The default plan is the window's.
enum class Engine { estimated, proven, model };

struct PavingPlan {
    Engine engine = Engine::estimated;
    PavingObserver* observer = nullptr;  // not owned
    Budget* budget = nullptr;            // not owned; Reason() tells how mode 0 ended
    DataSet* data = nullptr;             // not owned; the built-in table when null
    std::optional<box> initial;          // mode 0 paves this instead of P as given
    std::optional<View> parameter_view;  // mode 0's world window instead of the frame's
    std::optional<View> data_view;       // mode 1's instead of [-1, 30] × [-15, 15]
    int outliers = 0;                    // the proven engine: measurements a solution may miss
    int threads = 1;                     // the proven and model engines: threads that pave
    depth_first::Split* split = nullptr; // the proven and model engines: pave only this part; not owned
    const EventSource* replay = nullptr; // mode 0 tells these events instead of paving; not owned

    // The model engine: the compiled model, its initial box (P becomes the
    // hull of its accepted boxes, one component a parameter) and the two
    // components the parameter plane shows (a vertical 0: none).
    const model::Program* program = nullptr;  // not owned
    std::vector<rigorous::Interval> model_initial;
    int plot_horizontal = 1;
    int plot_vertical = 2;
    int time_pieces = model::default_time_pieces;
    // Mode 0 keeps the model's envelope over the accepted boxes here, and
    // mode 1 draws it beside the measurements instead of their hull boxes.
    model::EnvelopeKeeper* envelope = nullptr;  // not owned
};

// Mode 0 paves P and narrows it to the hull of the accepted boxes; mode 1
// draws the data plane through the frame, moved to [-1, 30] × [-15, 15].
// Any other mode does nothing.
void Run(repere& frame, box& P, int mode);
void Run(repere& frame, box& P, int mode, const PavingPlan& plan);
