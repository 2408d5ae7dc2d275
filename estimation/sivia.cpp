#include "estimation/algo.h"

namespace {

void Accept(repere& frame, const box& X) {
    ++Counts.accepted;
    PaintBox(frame, X, clYellow, clYellow, bsSolid);
    P1Hull = Hull(P1Hull, X[1]);
    P2Hull = Hull(P2Hull, X[2]);
    for (int i = 1; i <= MeasurementCount; ++i) {
        YmHull[i] = Hull(Ym[i], YmHull[i]);
        TcHull[i] = Hull(Tc[i], TcHull[i]);
    }
}

// depth counts this call among the nested ones (1 for the first box).
void Pave(repere& frame, box& X, int depth) {
    if (depth > Counts.depth) Counts.depth = depth;
    // The width is taken before contraction, and the contracted box is what
    // gets bisected: a wide box that contracts narrow is still split once.
    const double w = MaxWidth(X);
    const verdict v = Contract(frame, X);
    if (v == outside) {
        ++Counts.rejected;
        return;
    }
    if (w >= Epsilon) {
        ++Counts.bisections;
        box lower(2, true);
        box upper(2, true);
        Bisect(X, lower, upper);
        Pave(frame, lower, depth + 1);
        Pave(frame, upper, depth + 1);
    } else {
        Accept(frame, X);
    }
}

}  // namespace

void Sivia(repere& frame, box& X) { Pave(frame, X, 1); }
