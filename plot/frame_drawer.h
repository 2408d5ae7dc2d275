#pragma once

#include <cstddef>
#include <vector>

#include "paving/events.h"
#include "plot/repere.h"

// Draws a paving through a frame as it happens: the outline of the box in
// black at every contraction pass, every accepted box filled yellow with its
// bounds as accepted, and every box proven inside filled green.
//
// Boxes of more than two components overlap once projected: their outlines
// would bury the paving, and a box accepted late would hide an inside one
// under it. Those are drawn without outlines, and Finish() paints the inside
// ones again over the rest.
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

    // Once the paving is over: the inside boxes of more than two components
    // over the undetermined ones.
    void Finish();

    // Past this many, inside boxes are not kept for Finish().
    static constexpr std::size_t max_kept_inside = 1000000;

private:
    bool Projected() const { return horizontal_ != 1 || vertical_ != 2; }
    box Projection(const box& X) const;

    repere& frame_;
    int horizontal_ = 1;
    int vertical_ = 2;
    std::vector<box> inside_;  // projected, of more than two components
};
