#pragma once

#include "paving/events.h"

// Widens the hull accumulators of the global state with every accepted box:
// P1Hull and P2Hull with its components, and for each measurement YmHull
// and TcHull with the outputs and times it explains. Whatever engine paved.
class HullKeeper : public PavingObserver {
public:
    // The global state's per-measurement hulls.
    HullKeeper();
    // Per-measurement hulls of a table of `count` measurements, numbered from 1.
    HullKeeper(interval* tc_hulls, interval* ym_hulls, int count)
        : tc_hulls_(tc_hulls), ym_hulls_(ym_hulls), count_(count) {}

    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

private:
    interval* tc_hulls_;
    interval* ym_hulls_;
    int count_;
};
