#include "rigorous/paver.h"

#include <algorithm>

namespace rigorous {
namespace {

void PaveFrom(ParameterBox x, double epsilon, PavingListener& listener, PavingCounts& counts, int depth) {
    counts.depth = std::max(counts.depth, depth);
    ++counts.contractions;
    const ParameterBox entered = x;
    const double w = std::max(Width(x.p1), Width(x.p2));
    Windows windows;
    int passes = 0;
    const bool consistent = Contract(x, windows, &listener, passes);
    counts.passes += passes;
    listener.OnContracted(entered, consistent ? &x : nullptr);
    if (!consistent) {
        ++counts.rejected;
        return;
    }
    if (w >= epsilon) {
        ++counts.bisections;
        ParameterBox lower = x, upper = x;
        if (Width(x.p2) > Width(x.p1)) {
            lower.p2.hi = upper.p2.lo = Midpoint(x.p2);
        } else {
            lower.p1.hi = upper.p1.lo = Midpoint(x.p1);
        }
        PaveFrom(lower, epsilon, listener, counts, depth + 1);
        PaveFrom(upper, epsilon, listener, counts, depth + 1);
        return;
    }
    ++counts.accepted;
    listener.OnAccept(x, windows);
}

// Proven bounds are finite here (the box is, and so are the times and the
// outputs within the measured ones); drawing and the hulls take them as
// they are.
interval ToInterval(const Interval& x) { return interval(x.lo, x.hi); }

box ToBox(const ParameterBox& x) {
    box b(2, true);
    b[1] = ToInterval(x.p1);
    b[2] = ToInterval(x.p2);
    return b;
}

class FrameListener : public PavingListener {
public:
    explicit FrameListener(repere& frame) : frame_(frame) {}

    void OnPass(const ParameterBox& x) override { OutlineProjection(frame_, ToBox(x), clBlack, psSolid, 1, 2); }

    void OnAccept(const ParameterBox& x, const Windows& windows) override {
        const box b = ToBox(x);
        PaintBox(frame_, b, clYellow, clYellow, bsSolid);
        P1Hull = Hull(P1Hull, b[1]);
        P2Hull = Hull(P2Hull, b[2]);
        for (int i = 1; i <= MeasurementCount; ++i) {
            YmHull[i] = Hull(ToInterval(windows[i - 1].y), YmHull[i]);
            TcHull[i] = Hull(ToInterval(windows[i - 1].t), TcHull[i]);
        }
    }

private:
    repere& frame_;
};

}  // namespace

void Pave(const ParameterBox& x, double epsilon, PavingListener& listener, PavingCounts& counts) {
    PaveFrom(x, epsilon, listener, counts, 1);
}

void RigorousSivia(repere& frame, box& X) {
    if (X.empty) return;
    FrameListener listener(frame);
    Pave({Interval(Inf(X[1]), Sup(X[1])), Interval(Inf(X[2]), Sup(X[2]))}, Epsilon, listener, Counts);
}

}  // namespace rigorous
