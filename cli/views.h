#pragma once

#include <optional>

#include "algo/algo.h"
#include "estimation/measurements.h"

// World windows fitted to what a picture shows, with a margin of a twentieth
// of each side (a side of no width gets one of its own).

// The hull of the accepted boxes; nothing when none is accepted.
std::optional<View> FittedToBoxes(const box& hull);

// The measurement boxes.
View FittedToMeasurements(MeasurementRows measurements);
