#pragma once

#include <array>

#include "estimation/measurements.h"
#include "rigorous/interval.h"

// A proven contractor for y(t) = 20·exp(-p1·t) - 8·exp(-p2·t) and the ten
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

using Windows = std::array<MeasurementWindow, MeasurementCount>;

// Called at the start of every pass with the box as it stands.
class PassObserver {
public:
    virtual ~PassObserver() = default;
    virtual void OnPass(const ParameterBox& x) = 0;
};

// Contracts x to a fixed point (no bound moving by more than 1e-5) and fills
// the windows. False when x holds no consistent vector; x is then left as
// it stood when that was proven.
bool Contract(ParameterBox& x, Windows& windows, PassObserver* observer, int& passes);

}  // namespace rigorous
