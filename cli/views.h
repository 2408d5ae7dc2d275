#pragma once

#include <optional>

#include "interval/box.h"
#include "paving/measurements.h"
#include "plot/view.h"

// World windows fitted to what a picture shows, with the margin of
// WithMargin (plot/view.h).

// The hull of the accepted boxes on the plotted components `horizontal` and
// `vertical` (numbered from 1; a vertical 0 plots one component against the
// whole height, left at [-2, 2]); nothing when none is accepted.
std::optional<View> FittedToBoxes(const box& hull, int horizontal = 1, int vertical = 2);

// The measurement boxes.
View FittedToMeasurements(MeasurementRows measurements);
