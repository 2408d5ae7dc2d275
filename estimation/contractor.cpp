#include "estimation/contractor.h"

#include "estimation/state.h"

namespace {

// A pass that moves no bound of the box by more than this is the last.
constexpr double pass_tolerance = 0.00001;

// One forward sweep: predicts every output and intersects it with its
// measurement. False at the first measurement that no vector can explain.
bool ForwardSweep(const Workspace& w, interval& X1, interval& X2) {
    for (int i = 1; i <= w.count; ++i) {
        w.V1[i] = interval(20) * Exp((-X1) * w.Tc[i]);
        w.V2[i] = interval(8) * Exp((-X2) * w.Tc[i]);
        w.Ym[i] = Intersection(w.V1[i] - w.V2[i], w.Y[i]);
        if (w.Ym[i].empty) return false;
    }
    return true;
}

// Projects every constraint back onto the two terms, the time and the two
// parameters. A divisor that contains 0 gives [-Huge, Huge], and the
// intersection then leaves its target as it was.
//
// p·t = -log(V / c) is the same value in the projection onto t and onto p,
// since V does not change in between: it is computed once for both.
void BackwardSweep(const Workspace& w, interval& X1, interval& X2) {
    for (int k = 1; k <= w.count; ++k) {
        interval& v1 = w.V1[k];
        interval& v2 = w.V2[k];
        interval& tc = w.Tc[k];
        const interval& ym = w.Ym[k];
        v1 = Intersection(ym + v2, v1);
        v2 = Intersection(v1 - ym, v2);
        const interval p1t = -Log(v1 / interval(20));
        tc = Intersection(p1t / X1, tc);
        X1 = Intersection(p1t / tc, X1);
        const interval p2t = -Log(v2 / interval(8));
        tc = Intersection(p2t / X2, tc);
        X2 = Intersection(p2t / tc, X2);
    }
}

// The bounds of X when a pass begins, as four doubles rather than a box.
struct PassStart {
    double lo1, hi1, lo2, hi2;
};

PassStart StartOf(const interval& X1, const interval& X2) { return {Inf(X1), Sup(X1), Inf(X2), Sup(X2)}; }

// The largest distance by which a bound moved inward during the pass, 0
// when none did: what Excess(start, X) gives, since the bounds only narrow.
double Movement(const PassStart& s, const interval& X1, const interval& X2) {
    double r = 0;
    if (s.hi1 > Sup(X1)) r = Max(r, s.hi1 - Sup(X1));
    if (s.lo1 < Inf(X1)) r = Max(r, Inf(X1) - s.lo1);
    if (s.hi2 > Sup(X2)) r = Max(r, s.hi2 - Sup(X2));
    if (s.lo2 < Inf(X2)) r = Max(r, Inf(X2) - s.lo2);
    return r;
}

}  // namespace

verdict Contract(box& X, PavingObserver& observer) { return Contract(X, GlobalWorkspace(), observer); }

verdict Contract(box& X, const Workspace& w, PavingObserver& observer) {
    if (X.empty) return outside;
    for (int i = 1; i <= w.count; ++i) w.Tc[i] = w.T[i];

    interval& X1 = X[1];
    interval& X2 = X[2];
    for (int pass = 1;; ++pass) {
        const PassStart start = StartOf(X1, X2);
        observer.Pass(X, pass);
        if (!ForwardSweep(w, X1, X2)) {
            X.empty = true;
            return outside;
        }
        // No emptiness test inside the sweep: an empty Tc[k] empties the
        // parameter divided by it, and the test below catches that.
        BackwardSweep(w, X1, X2);
        if (X1.empty || X2.empty) {
            X.empty = true;
            return outside;
        }
        if (!(Movement(start, X1, X2) > pass_tolerance)) return undetermined;
    }
}
