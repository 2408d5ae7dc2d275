/*
 * Adapts a two-rate box to the general engine: the short form supplies the built-in measurements,
 * the long one packs its settings into options.
 */
#include "rigorous/paver.h"

namespace rigorous {

StopReason Pave(const ParameterBox& x, double epsilon, PavingObserver& observer, Budget* budget) {
    return Pave(x, BuiltInMeasurements(), epsilon, observer, budget);
}

StopReason Pave(const ParameterBox& x, MeasurementRows measurements, double epsilon, PavingObserver& observer,
                Budget* budget, int outliers, int threads, depth_first::Split* split, depth_first::Across* across) {
    PaveOptions options;
    options.budget = budget;
    options.outliers = outliers;
    options.threads = threads;
    options.split = split;
    options.across = across;
    // p1 goes first because bisection keeps the earlier component on a tie; p1 - p2 is not passed,
    // as Contract appends it unbounded and Link narrows it.
    return Pave(BuiltInModel(), measurements, {x.p1, x.p2}, epsilon, observer, options);
}

}  // namespace rigorous
