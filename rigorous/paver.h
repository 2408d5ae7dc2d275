#pragma once

#include "paving/budget.h"
#include "paving/across.h"
#include "paving/depth_first.h"
#include "paving/events.h"
#include "rigorous/model_contractor.h"

namespace rigorous {

// The same depth-first rule as the estimation's own paver, and the same
// events: a box is contracted; rejected, it is dropped; at least epsilon
// wide before its contraction, it is bisected along its wider component
// (p1 on a tie) and the lower half paved first, unless that component has
// no double strictly inside (machine resolution: then it is accepted);
// narrower, it is accepted. A contracted box that is proven inside (every
// vector in it explains the measurements) is reported Inside at once,
// whatever its width. With a budget, the boxes still waiting when it
// is spent are accepted uncontracted, so the accepted boxes still hold every
// consistent vector: the paving stays a proof.
StopReason Pave(const ParameterBox& x, double epsilon, PavingObserver& observer, Budget* budget = nullptr);

// The same against any table of measurements, allowing `outliers` of them
// to be missed, on `threads` threads: the events come in the same order
// however many (see paving/depth_first.h); only a budget's stopping
// point can differ.
StopReason Pave(const ParameterBox& x, MeasurementRows measurements, double epsilon, PavingObserver& observer,
                Budget* budget = nullptr, int outliers = 0, int threads = 1, depth_first::Split* split = nullptr,
                depth_first::Across* across = nullptr);

}  // namespace rigorous
