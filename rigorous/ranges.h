#pragma once

#include <vector>

#include "paving/events.h"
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

// Listens to a proven paving: the hull of all boxes and the hull of the
// inside ones. A search toward each extreme narrows them further
// (rigorous/range_search.h).
class RangeKeeper : public PavingObserver {
public:
    // `parameters`: how many; a box with more widens the keeper.
    explicit RangeKeeper(std::size_t parameters = 2) { Grow(parameters); }

    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

    // The brackets as the paving left them.
    Ranges Brackets() const;

private:
    void Grow(std::size_t dim);

    std::vector<Interval> outer_;
    std::vector<Interval> inside_;
};

}  // namespace rigorous
