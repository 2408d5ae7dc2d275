#include "rigorous/ranges.h"

#include <algorithm>

#include "rigorous/paver.h"

namespace rigorous {
namespace {

const Interval& Component(const ParameterBox& x, int i) { return i == 0 ? x.p1 : x.p2; }

// How far a box reaches toward an extreme: the lower the better for a
// minimum, the higher for a maximum.
double Reach(const ParameterBox& x, int extreme) {
    const Interval& c = Component(x, extreme / 2);
    return extreme % 2 == 0 ? -c.lo : c.hi;
}

}  // namespace

void RangeKeeper::Consider(const ParameterBox& x) {
    for (int extreme = 0; extreme < 4; ++extreme) {
        std::vector<ParameterBox>& list = farthest_[extreme];
        const auto farther = [extreme](const ParameterBox& a, const ParameterBox& b) {
            return Reach(a, extreme) > Reach(b, extreme);
        };
        if (static_cast<int>(list.size()) < candidates) {
            list.push_back(x);
            std::sort(list.begin(), list.end(), farther);
        } else if (farther(x, list.back())) {
            list.back() = x;
            std::sort(list.begin(), list.end(), farther);
        }
    }
}

void RangeKeeper::Accepted(const box& X, const Explained&, Acceptance why, int) {
    const ParameterBox x = FromBox(X);
    outer_[0] = Hull(outer_[0], x.p1);
    outer_[1] = Hull(outer_[1], x.p2);
    // A box left unexamined by a budget is too coarse to search again.
    if (why != Acceptance::unexamined) Consider(x);
}

void RangeKeeper::Inside(const box& X, const Explained&, int) {
    const ParameterBox x = FromBox(X);
    for (int i = 0; i < 2; ++i) {
        outer_[i] = Hull(outer_[i], Component(x, i));
        inside_[i] = Hull(inside_[i], Component(x, i));
    }
}

Ranges RangeKeeper::Brackets() const {
    Ranges r;
    for (int i = 0; i < 2; ++i) {
        // With no inside box, nothing says any solution exists.
        const bool known = !IsEmpty(inside_[i]);
        r[i].min = {outer_[i].lo, known ? inside_[i].lo : infinity};
        r[i].max = {known ? inside_[i].hi : -infinity, outer_[i].hi};
    }
    return r;
}

void RangeKeeper::Refine(MeasurementRows measurements, double epsilon, int outliers, const std::atomic<bool>* interrupt,
                         double finer) {
    // Only the inside boxes the finer pavings find are kept: their other
    // boxes lie within the undetermined ones already counted.
    struct InsideOnly : PavingObserver {
        RangeKeeper& keeper;
        explicit InsideOnly(RangeKeeper& k) : keeper(k) {}
        void Inside(const box& X, const Explained& e, int depth) override { keeper.Inside(X, e, depth); }
    } found(*this);
    const std::array<std::vector<ParameterBox>, 4> lists = farthest_;
    for (int extreme = 0; extreme < 4; ++extreme) {
        for (const ParameterBox& x : lists[extreme]) {
            const Ranges now = Brackets();
            const Bracket& b = extreme % 2 == 0 ? now[extreme / 2].min : now[extreme / 2].max;
            // A box that reaches no further than an inside box cannot help.
            if (extreme % 2 == 0 ? !(Component(x, extreme / 2).lo < b.hi) : !(Component(x, extreme / 2).hi > b.lo))
                continue;
            Budget budget;
            budget.max_boxes = 4000;  // a bounded search: a bracket is sound however it ends
            budget.interrupt = interrupt;
            Pave(x, measurements, epsilon / finer, found, &budget, outliers);
        }
    }
}

}  // namespace rigorous
