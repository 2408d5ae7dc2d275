#pragma once

#include "estimation/events.h"

// Widens the hull accumulators of the global state with every accepted box:
// P1Hull and P2Hull with its components, and for each measurement YmHull
// and TcHull with the outputs and times it explains. Whatever engine paved.
class HullKeeper : public PavingObserver {
public:
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
};
