#pragma once

#include "estimation/events.h"
#include "plot/repere.h"

// Draws a paving through a frame as it happens: the outline of the box in
// black at every contraction pass, every accepted box filled yellow with its
// bounds as accepted, and every box proven inside filled green.
class FrameDrawer : public PavingObserver {
public:
    explicit FrameDrawer(repere& frame) : frame_(frame) {}

    void Pass(const box& X, int pass) override;
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

private:
    repere& frame_;
};
