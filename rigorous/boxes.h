#pragma once

#include <vector>

#include "interval/box.h"
#include "rigorous/interval.h"

// The events' boxes and the proven intervals, bound for bound: the events
// carry a paving's boxes in the estimation's vocabulary whatever engine
// paved them.
namespace rigorous {

inline Interval Bounds(const interval& x) { return x.empty ? Empty() : Interval(Inf(x), Sup(x)); }

// One component a parameter, in order.
inline std::vector<Interval> ComponentsOf(const box& X) {
    std::vector<Interval> p;
    p.reserve(static_cast<std::size_t>(X.dim));
    for (int i = 1; i <= X.dim; ++i) p.push_back(Bounds(X[i]));
    return p;
}

inline box BoxOf(const std::vector<Interval>& p) {
    box b(static_cast<int>(p.size()), true);
    for (std::size_t i = 0; i < p.size(); ++i) b[static_cast<int>(i) + 1] = interval(p[i].lo, p[i].hi);
    return b;
}

}  // namespace rigorous
