#pragma once

#include "paving/events.h"
#include "plot/repere.h"

// Draws a paving through a frame as it happens: the outline of the box in
// black at every contraction pass, every accepted box filled yellow with its
// bounds as accepted, and every box proven inside filled green.
class FrameDrawer : public PavingObserver {
public:
    explicit FrameDrawer(repere& frame) : frame_(frame) {}

    // Boxes of more or fewer components, projected: `horizontal` and
    // `vertical` number the components shown; a vertical 0 shows the one
    // component against the whole height.
    FrameDrawer(repere& frame, int horizontal, int vertical)
        : frame_(frame), horizontal_(horizontal), vertical_(vertical) {}

    void Pass(const box& X, int pass) override;
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

private:
    bool Projected() const { return horizontal_ != 1 || vertical_ != 2; }
    box Projection(const box& X) const;

    repere& frame_;
    int horizontal_ = 1;
    int vertical_ = 2;
};
