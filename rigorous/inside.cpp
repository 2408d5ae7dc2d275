/*
 * Hands a box's two parameters, and the times of the narrowed windows if given, to the
 * ProvenInside that takes a model and interval vectors.
 */
#include "rigorous/inside.h"

namespace rigorous {

bool ProvenInside(const ParameterBox& x, MeasurementRows measurements, int outliers, const Windows* narrowed) {
    std::vector<Interval> times;
    if (narrowed != nullptr)
        for (const MeasurementWindow& w : *narrowed) times.push_back(w.t);
    return rigorous::ProvenInside(BuiltInModel(), measurements, {x.p1, x.p2}, narrowed != nullptr ? &times : nullptr,
                                  outliers);
}

}  // namespace rigorous
