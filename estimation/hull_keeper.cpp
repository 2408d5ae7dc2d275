/*
 * Folds accepted boxes and boxes proven inside alike into hulls that outlive the paving and only
 * widen.
 */
#include "estimation/hull_keeper.h"

#include "estimation/state.h"

HullKeeper::HullKeeper() : HullKeeper(TcHull, YmHull, MeasurementCount) {}

void HullKeeper::Inside(const box& X, const Explained& explained, int depth) {
    Accepted(X, explained, Acceptance::narrow, depth);
}

void HullKeeper::Accepted(const box& X, const Explained& explained, Acceptance, int) {
    P1Hull = Hull(P1Hull, X[1]);
    if (X.dim >= 2) P2Hull = Hull(P2Hull, X[2]);
    // Explained arrays count from 0, hulls from 1: outputs[0] widens ym_hulls_[1]. The smaller
    // count bounds both.
    for (int i = 1; i <= explained.count && i <= count_; ++i) {
        ym_hulls_[i] = Hull(explained.outputs[i - 1], ym_hulls_[i]);
        tc_hulls_[i] = Hull(explained.times[i - 1], tc_hulls_[i]);
    }
}
