#pragma once

#include <vector>

#include "paving/events.h"

// The hull of every box accepted or proven inside, of any number of
// components, whatever engine paved.
class BoxHull : public PavingObserver {
public:
    void Accepted(const box& X, const Explained&, Acceptance, int) override { Widen(X); }
    void Inside(const box& X, const Explained&, int) override { Widen(X); }

    bool Any() const { return !components_.empty(); }

    // Component i (from 1) of the hull; meaningful only when Any().
    const interval& Component(int i) const { return components_[static_cast<std::size_t>(i - 1)]; }

    // The hull as a box of `dim` components. When no box was accepted, the
    // box is empty and so is each component, as the data reset leaves the
    // window's hull accumulators: the point 0 with its empty flag set.
    box Hull(int dim) const {
        if (!Any()) {
            box b(dim, false);
            b.empty = true;
            for (int i = 1; i <= dim; ++i) b[i].empty = true;
            return b;
        }
        box b(dim, true);
        for (int i = 1; i <= dim; ++i) b[i] = Component(i);
        return b;
    }

private:
    void Widen(const box& X) {
        if (!Any()) {
            for (int i = 1; i <= X.dim; ++i) components_.push_back(X[i]);
            return;
        }
        for (int i = 1; i <= X.dim; ++i)
            components_[static_cast<std::size_t>(i - 1)] = ::Hull(components_[static_cast<std::size_t>(i - 1)], X[i]);
    }

    std::vector<interval> components_;
};
