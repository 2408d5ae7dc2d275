#include "estimation/paver.h"

#include "estimation/contractor.h"
#include "estimation/state.h"

namespace {

struct Paving {
    double epsilon;
    PavingObserver& observer;
    Budget* budget;

    // What an accepted box explains: the times and outputs its contraction
    // left, or for a box never contracted the measurements themselves.
    static Explained Contracted() { return {&Tc[1], &Ym[1], MeasurementCount}; }
    static Explained Measured() { return {&T[1], &Y[1], MeasurementCount}; }

    void Visit(box& X, int depth) {
        if (budget != nullptr && !X.empty && budget->Spent()) {
            observer.Accepted(X, Measured(), Acceptance::unexamined, depth);
            return;
        }
        // The width is taken before contraction, and the contracted box is
        // what gets bisected: a wide box that contracts narrow is still
        // split once.
        const double w = MaxWidth(X);
        const box entered = X;
        if (Contract(X, observer) == outside) {
            observer.Rejected(entered, depth);
            return;
        }
        if (!(w >= epsilon)) {
            observer.Accepted(X, Contracted(), Acceptance::narrow, depth);
            return;
        }
        const int k = Widest(X);
        const double c = Center(X[k]);
        if (!(Inf(X[k]) < c && c < Sup(X[k]))) {
            observer.Accepted(X, Contracted(), Acceptance::unsplittable, depth);
            return;
        }
        box lower(2, true);
        box upper(2, true);
        BisectAlong(X, lower, upper, k);
        observer.Bisected(X, lower, upper, depth);
        Visit(lower, depth + 1);
        Visit(upper, depth + 1);
    }
};

}  // namespace

StopReason Pave(box& X, double epsilon, PavingObserver& observer, Budget* budget) {
    if (budget != nullptr) budget->Start();
    Paving{epsilon, observer, budget}.Visit(X, 1);
    return budget != nullptr ? budget->Reason() : StopReason::none;
}
