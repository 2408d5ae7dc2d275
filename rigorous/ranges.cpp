#include "rigorous/ranges.h"

#include <algorithm>

#include "rigorous/paver.h"
#include "rigorous/boxes.h"

namespace rigorous {
namespace {

// How far a box reaches toward an extreme: the lower the better for a
// minimum, the higher for a maximum.
double Reach(const box& X, std::size_t extreme) {
    const interval& c = X[static_cast<int>(extreme / 2) + 1];
    return extreme % 2 == 0 ? -Inf(c) : Sup(c);
}

Interval Of(const box& X, std::size_t i) {
    return Bounds(X[static_cast<int>(i) + 1]);
}

}  // namespace

void RangeKeeper::Grow(std::size_t dim) {
    if (outer_.size() >= dim) return;
    outer_.resize(dim, Empty());
    inside_.resize(dim, Empty());
    farthest_.resize(2 * dim);
}

void RangeKeeper::Consider(const box& X) {
    for (std::size_t extreme = 0; extreme < farthest_.size(); ++extreme) {
        std::vector<box>& list = farthest_[extreme];
        const auto farther = [extreme](const box& a, const box& b) { return Reach(a, extreme) > Reach(b, extreme); };
        if (static_cast<int>(list.size()) < candidates) {
            list.push_back(X);
            std::sort(list.begin(), list.end(), farther);
        } else if (farther(X, list.back())) {
            list.back() = X;
            std::sort(list.begin(), list.end(), farther);
        }
    }
}

void RangeKeeper::Accepted(const box& X, const Explained&, Acceptance why, int) {
    Grow(static_cast<std::size_t>(X.dim));
    for (std::size_t i = 0; i < outer_.size(); ++i) outer_[i] = Hull(outer_[i], Of(X, i));
    // A box left unexamined by a budget is too coarse to search again.
    if (why != Acceptance::unexamined) Consider(X);
}

void RangeKeeper::Inside(const box& X, const Explained&, int) {
    Grow(static_cast<std::size_t>(X.dim));
    for (std::size_t i = 0; i < outer_.size(); ++i) {
        outer_[i] = Hull(outer_[i], Of(X, i));
        inside_[i] = Hull(inside_[i], Of(X, i));
    }
}

Ranges RangeKeeper::Brackets() const {
    Ranges r(outer_.size());
    for (std::size_t i = 0; i < outer_.size(); ++i) {
        // With no inside box, nothing says any solution exists.
        const bool known = !IsEmpty(inside_[i]);
        r[i].min = {outer_[i].lo, known ? inside_[i].lo : infinity};
        r[i].max = {known ? inside_[i].hi : -infinity, outer_[i].hi};
    }
    return r;
}

void RangeKeeper::Refine(const Repaver& repave, double epsilon, Budget& budget, double finer) {
    // Only the inside boxes the finer pavings find are kept: their other
    // boxes lie within the undetermined ones already counted.
    struct InsideOnly : PavingObserver {
        RangeKeeper& keeper;
        explicit InsideOnly(RangeKeeper& k) : keeper(k) {}
        void Inside(const box& X, const Explained& e, int depth) override { keeper.Inside(X, e, depth); }
    } found(*this);
    const std::vector<std::vector<box>> lists = farthest_;
    for (std::size_t extreme = 0; extreme < lists.size(); ++extreme) {
        const std::size_t i = extreme / 2;
        for (const box& X : lists[extreme]) {
            const Ranges now = Brackets();
            const Bracket& b = extreme % 2 == 0 ? now[i].min : now[i].max;
            // A box that reaches no further than an inside box cannot help.
            if (extreme % 2 == 0 ? !(Of(X, i).lo < b.hi) : !(Of(X, i).hi > b.lo)) continue;
            if (budget.Exhausted()) return;
            Budget search = budget.Rest(boxes_per_search);
            repave(X, epsilon / finer, found, search);
            budget.Charge(search);
        }
    }
}

Repaver RepaverOf(MeasurementRows measurements, int outliers, int threads) {
    return [measurements, outliers, threads](const box& X, double epsilon, PavingObserver& observer, Budget& budget) {
        Pave(FromBox(X), measurements, epsilon, observer, &budget, outliers, threads);
    };
}

}  // namespace rigorous
