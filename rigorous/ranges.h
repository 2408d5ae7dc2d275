#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <vector>

#include "paving/budget.h"
#include "paving/events.h"
#include "paving/measurements.h"
#include "rigorous/interval.h"

// Certified ranges: for each parameter, its smallest and its largest value
// over the solution set, each bracketed. The solution set lies in the
// accepted and inside boxes, so the true minimum of a parameter is at
// least the lowest bound of all of them; every vector of an inside box is a
// solution, so the minimum is at most the lowest bound of the inside boxes.
// Likewise for the maximum, and for every parameter.
namespace rigorous {

struct Bracket {
    double lo, hi;  // the extreme lies in [lo, hi]; hi (or lo) infinite when no inside box says more
};

struct ParameterRange {
    Bracket min, max;
};

using Ranges = std::vector<ParameterRange>;  // one a parameter, in order

// Paves X again at `epsilon` within `budget`, telling `observer`: the same
// proven paving as the one listened to, on a smaller box.
using Repaver = std::function<void(const box& X, double epsilon, PavingObserver& observer, Budget& budget)>;

// The built-in proven paving as a repaver, on `threads` threads.
Repaver RepaverOf(MeasurementRows measurements, int outliers, int threads = 1);

// Listens to a proven paving: the hull of all boxes, the hull of the inside
// ones, and for each extreme the few undetermined boxes that reach
// furthest, where a finer search may find inside boxes beyond.
class RangeKeeper : public PavingObserver {
public:
    // `parameters`: how many; a box with more widens the keeper.
    explicit RangeKeeper(std::size_t parameters = 2) { Grow(parameters); }

    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

    // The brackets as the paving left them.
    Ranges Brackets() const;

    // Narrows the brackets' inner ends: each of the farthest undetermined
    // boxes is paved again `finer` times more finely, and the inside boxes
    // found there count as the paving's own. The searches spend `budget`
    // (started: what the paving left of it), and stop when it is spent;
    // the brackets are sound however far they got.
    void Refine(const Repaver& repave, double epsilon, Budget& budget, double finer = 16);

    static constexpr int candidates = 6;  // per extreme
    static constexpr long boxes_per_search = 4000;

private:
    void Grow(std::size_t dim);
    void Consider(const box& X);

    std::vector<Interval> outer_;
    std::vector<Interval> inside_;
    // [2 * parameter + 0] the lowest lower bounds, [2 * parameter + 1] the
    // highest upper bounds.
    std::vector<std::vector<box>> farthest_;
};

}  // namespace rigorous
