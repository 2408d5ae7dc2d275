#pragma once

#include <vector>

#include "paving/events.h"
#include "paving/measurements.h"
#include "rigorous/interval.h"
#include "rigorous/proven_engine.h"

// A proven contractor for y(t) = 20·exp(-p1·t) - 8·exp(-p2·t) and a table of
// measurements: it removes from a box of (p1, p2) only vectors that explain
// no time and output of some measurement, whatever the rounding.
namespace rigorous {

struct ParameterBox {
    Interval p1;
    Interval p2;
};

// Per measurement, what the contraction leaves: the times that can still
// explain it and the outputs the box predicts within the measured ones.
struct MeasurementWindow {
    Interval t;
    Interval y;
};

using Windows = std::vector<MeasurementWindow>;

// The built-in model behind the engine's seam (rigorous/proven_model.h):
// its state is p1, p2 and their difference.
const ProvenModel& BuiltInModel();

// The box in the events' vocabulary. Proven bounds are doubles, so nothing
// is lost; the observer sees them as they are.
box ToBox(const ParameterBox& x);
// And back, from the first two components.
ParameterBox FromBox(const box& b);

// Contracts x against the measurements to a fixed point (no bound moving by
// more than 1e-5) and fills the windows, one a measurement, telling the
// observer (if any) at the start of every pass. False when x holds no
// consistent vector; x is then of no use.
//
// With `outliers` above 0, a vector is consistent when it explains all but
// at most that many measurements: each measurement contracts the box on its
// own and the q-relaxed intersection of what they keep is kept.
bool Contract(ParameterBox& x, MeasurementRows measurements, Windows& windows, PavingObserver* observer,
              int outliers = 0);

}  // namespace rigorous
