#pragma once

#include "paving/measurements.h"
#include "rigorous/model_contractor.h"

namespace rigorous {

// Every vector of x explains all but at most `outliers` of the measurements:
// for each of them, one time of its window puts the model over the whole box
// inside the output interval. Never true of a vector that explains fewer.
// The times tried are spread over the windows the contraction left (where
// the explaining times lie), when given, else over the measured ones.
bool ProvenInside(const ParameterBox& x, MeasurementRows measurements, int outliers = 0,
                  const Windows* narrowed = nullptr);

}  // namespace rigorous
