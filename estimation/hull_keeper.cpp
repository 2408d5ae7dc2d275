#include "estimation/hull_keeper.h"

#include "estimation/state.h"

void HullKeeper::Accepted(const box& X, const Explained& explained, Acceptance, int) {
    P1Hull = Hull(P1Hull, X[1]);
    P2Hull = Hull(P2Hull, X[2]);
    for (int i = 1; i <= explained.count && i <= MeasurementCount; ++i) {
        YmHull[i] = Hull(explained.outputs[i - 1], YmHull[i]);
        TcHull[i] = Hull(explained.times[i - 1], TcHull[i]);
    }
}
