#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "estimation/events.h"
#include "estimation/measurements.h"
#include "rigorous/model_contractor.h"

// Certified ranges: for each parameter, its smallest and its largest value
// over the solution set, each bracketed. The solution set lies in the
// accepted and inside boxes, so the true minimum of p1 is at least the
// lowest bound of all of them; every vector of an inside box is a solution,
// so the minimum is at most the lowest bound of the inside boxes. Likewise
// for the maximum and for p2.
namespace rigorous {

struct Bracket {
    double lo, hi;  // the extreme lies in [lo, hi]; hi (or lo) infinite when no inside box says more
};

struct ParameterRange {
    Bracket min, max;
};

using Ranges = std::array<ParameterRange, 2>;  // p1, p2

// Listens to a proven paving: the hull of all boxes, the hull of the inside
// ones, and for each of the four extremes the few undetermined boxes that
// reach furthest, where a finer search may find inside boxes beyond.
class RangeKeeper : public PavingObserver {
public:
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

    // The brackets as the paving left them.
    Ranges Brackets() const;

    // Narrows the brackets' inner ends: each of the farthest undetermined
    // boxes is paved again `finer` times more finely, and the inside boxes
    // found there count as the paving's own.
    void Refine(MeasurementRows measurements, double epsilon, int outliers, const std::atomic<bool>* interrupt = nullptr,
                double finer = 16);

    static constexpr int candidates = 6;  // per extreme

private:
    void Consider(const ParameterBox& x);

    Interval outer_[2];
    Interval inside_[2];
    // [2 * parameter + 0] the lowest lower bounds, [2 * parameter + 1] the
    // highest upper bounds.
    std::array<std::vector<ParameterBox>, 4> farthest_;
};

}  // namespace rigorous
