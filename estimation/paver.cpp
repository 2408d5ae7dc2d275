#include "estimation/paver.h"

#include "estimation/contractor.h"

namespace {

struct Paving {
    const Workspace& w;
    double epsilon;
    PavingObserver& observer;
    Budget* budget;

    // What an accepted box explains: the times and outputs its contraction
    // left, or for a box never contracted the measurements themselves.
    Explained Contracted() const { return {w.Tc + 1, w.Ym + 1, w.count}; }
    Explained Measured() const { return {w.T + 1, w.Y + 1, w.count}; }

    void Visit(box& X, int depth) {
        if (budget != nullptr && !X.empty && budget->Spent()) {
            observer.Accepted(X, Measured(), Acceptance::unexamined, depth);
            return;
        }
        // The width is taken before contraction, and the contracted box is
        // what gets bisected: a wide box that contracts narrow is still
        // split once.
        const double width = MaxWidth(X);
        const box entered = X;
        if (Contract(X, w, observer) == outside) {
            observer.Rejected(entered, depth);
            return;
        }
        if (!(width >= epsilon)) {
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
    return Pave(X, GlobalWorkspace(), epsilon, observer, budget);
}

StopReason Pave(box& X, const Workspace& w, double epsilon, PavingObserver& observer, Budget* budget) {
    if (budget != nullptr) budget->Start();
    Paving{w, epsilon, observer, budget}.Visit(X, 1);
    return budget != nullptr ? budget->Reason() : StopReason::none;
}
