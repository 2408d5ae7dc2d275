#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "interval/box.h"
#include "paving/events.h"
#include "rigorous/interval.h"
#include "rigorous/relaxed.h"

// What both proven contractors do around their revise of one measurement,
// written once: a time window taken in pieces, the q-relaxed pass and the
// leave-k-out pass over all the measurements, the choice between them, and
// the fixed point of the passes.
//
// A state is what a contraction narrows (the parameters, and whatever else
// an engine keeps beside them). For its state type S an engine gives
//   std::size_t Size(const S&);
//   Interval& At(S&, std::size_t);  const Interval& At(const S&, std::size_t);
// and a revise: revise(S&, Interval& t, Interval& y), which narrows the
// state and the times t of one measurement from y, its measured outputs,
// leaves in y what it predicts, and is false when nothing is left.
namespace rigorous {

// The parameters of a model as a state.
inline std::size_t Size(const std::vector<Interval>& p) { return p.size(); }
inline Interval& At(std::vector<Interval>& p, std::size_t c) { return p[c]; }
inline const Interval& At(const std::vector<Interval>& p, std::size_t c) { return p[c]; }

template <class S>
void HullInto(S& joined, const S& s) {
    for (std::size_t c = 0; c < Size(s); ++c) At(joined, c) = Hull(At(joined, c), At(s, c));
}

// False when a component is left empty.
template <class S>
bool IntersectInto(S& s, const S& by) {
    for (std::size_t c = 0; c < Size(s); ++c) {
        At(s, c) = Intersection(At(s, c), At(by, c));
        if (IsEmpty(At(s, c))) return false;
    }
    return true;
}

// One measurement over the `pieces` pieces of its time window, each revised
// from the same state: the hull of what the pieces leave. Adjacent pieces
// share a bound computed once, so together they cover the window. A window
// of one time, or one piece, is revised whole. `joined` and `piece` are
// scratch of the state's size.
template <class S, class Revise>
bool OverPieces(S& s, Interval& t, Interval& y, const Interval& measured, int pieces, S& joined, S& piece,
                Revise&& revise) {
    if (pieces <= 1 || !(t.hi > t.lo)) {
        y = measured;
        return revise(s, t, y);
    }
    joined = s;
    for (std::size_t c = 0; c < Size(joined); ++c) At(joined, c) = Empty();
    Interval joined_t = Empty(), joined_y = Empty();
    const double lo = t.lo, hi = t.hi, width = hi - lo;
    double from = lo;
    for (int k = 1; k <= pieces; ++k) {
        const double to = k == pieces ? hi : std::min(hi, std::max(from, lo + width * k / pieces));
        piece = s;
        Interval piece_t(from, to), piece_y = measured;
        from = to;
        if (!revise(piece, piece_t, piece_y)) continue;
        HullInto(joined, piece);
        joined_t = Hull(joined_t, piece_t);
        joined_y = Hull(joined_y, piece_y);
    }
    if (IsEmpty(joined_t) || !IntersectInto(s, joined)) return false;
    t = joined_t;
    y = joined_y;
    return true;
}

// One pass of the q-relaxed intersection: each of the `count` measurements
// revises the same state on its own, `revise_at(S&, i, Interval& t,
// Interval& y)` from its times t; what is kept is what all but `outliers`
// of them keep, and each one that kept anything leaves its times and
// predicted outputs through `keep(i, t, y)`. False when more than
// `outliers` measurements reject the state.
template <class S, class ReviseAt, class Times, class Keep>
bool QRelaxedPass(S& s, std::size_t count, int outliers, Times&& times_of, ReviseAt&& revise_at, Keep&& keep) {
    std::vector<std::vector<double>> lows(Size(s)), highs(Size(s));
    int rejected = 0;
    for (std::size_t i = 0; i < count; ++i) {
        S own = s;
        Interval t = times_of(i), y;
        if (!revise_at(own, i, t, y)) {
            if (++rejected > outliers) return false;
            continue;
        }
        keep(i, t, y);
        for (std::size_t c = 0; c < Size(s); ++c) {
            lows[c].push_back(At(own, c).lo);
            highs[c].push_back(At(own, c).hi);
        }
    }
    for (std::size_t c = 0; c < Size(s); ++c) {
        At(s, c) = Intersection(At(s, c), Relaxed(lows[c], highs[c], outliers - rejected));
        if (IsEmpty(At(s, c))) return false;
    }
    return true;
}

// One pass over every way of leaving `outliers` of the `count` measurements
// out: from the same state and windows, `start(S&)` (false: the way keeps
// nothing) and then each measurement the way keeps, `revise_at(S&, W&, i)`,
// narrow them in turn; the hull of what the ways keep is kept, and so are
// the hulls of each measurement's times and outputs, `times(W&, i)` and
// `outputs(W&, i)`, where any way kept them. Exactly the vectors that
// explain all but `outliers` measurements lie in one of the ways. False
// when no way keeps anything.
template <class S, class W, class Start, class ReviseAt, class Times, class Outputs>
bool SubsetsPass(S& s, W& windows, std::size_t count, int outliers, Start&& start, ReviseAt&& revise_at,
                 Times&& times, Outputs&& outputs) {
    std::vector<std::size_t> left_out(static_cast<std::size_t>(outliers));
    for (std::size_t k = 0; k < left_out.size(); ++k) left_out[k] = k;
    S joined = s;
    for (std::size_t c = 0; c < Size(joined); ++c) At(joined, c) = Empty();
    W joined_windows = windows;
    for (std::size_t i = 0; i < count; ++i) times(joined_windows, i) = outputs(joined_windows, i) = Empty();
    do {
        S own = s;
        W own_windows = windows;
        bool consistent = start(own);
        for (std::size_t i = 0, next = 0; consistent && i < count; ++i) {
            if (next < left_out.size() && left_out[next] == i) {
                ++next;
                continue;
            }
            consistent = revise_at(own, own_windows, i);
        }
        if (!consistent) continue;
        HullInto(joined, own);
        for (std::size_t i = 0; i < count; ++i) {
            times(joined_windows, i) = Hull(times(joined_windows, i), times(own_windows, i));
            outputs(joined_windows, i) = Hull(outputs(joined_windows, i), outputs(own_windows, i));
        }
    } while (NextLeftOut(left_out, count));
    if (!IntersectInto(s, joined)) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!IsEmpty(times(joined_windows, i)) && !IsEmpty(outputs(joined_windows, i))) {
            times(windows, i) = times(joined_windows, i);
            outputs(windows, i) = outputs(joined_windows, i);
        }
    return true;
}

// One pass over the measurements: with outliers, the q-relaxed pass and,
// while there are at most max_subsets ways of leaving them out, the pass
// over every way; without, `plain()`, each measurement in turn.
template <class RelaxedPassFn, class SubsetsPassFn, class PlainPassFn>
bool MeasurementsPass(std::size_t count, int outliers, RelaxedPassFn&& relaxed, SubsetsPassFn&& subsets,
                      PlainPassFn&& plain) {
    if (outliers <= 0) return plain();
    if (!relaxed()) return false;
    return Subsets(static_cast<long>(count), outliers) > max_subsets || subsets();
}

// The largest move of a bound of the state from one pass to the next.
template <class S>
double Movement(const S& before, const S& after) {
    double m = 0;
    for (std::size_t c = 0; c < Size(before); ++c)
        m = std::max({m, At(after, c).lo - At(before, c).lo, At(before, c).hi - At(after, c).hi});
    return m;
}

// The state as the events carry a box: one component each, in order.
template <class S>
box EventBox(const S& s) {
    box b(static_cast<int>(Size(s)), true);
    for (std::size_t c = 0; c < Size(s); ++c) b[static_cast<int>(c) + 1] = interval(At(s, c).lo, At(s, c).hi);
    return b;
}

// The widest side of the state.
template <class S>
double WidestSide(const S& s) {
    double w = 0;
    for (std::size_t c = 0; c < Size(s); ++c) w = std::max(w, Width(At(s, c)));
    return w;
}

// Passes `pass()` over the state until one moves no bound by more than
// 1e-5, nor by more than `relative` times the widest side it started from,
// telling the observer the state at the start of each; false as soon as a
// pass leaves nothing. At most 10000 passes: stopping early is always
// sound, and a box that creeps is better bisected. `numbered`, when
// given, counts the passes of one contraction over several calls: they are
// numbered on from it, and it is left at the last.
template <class S, class Pass>
bool ToFixedPoint(S& s, PavingObserver* observer, Pass&& pass, double relative = 0, int* numbered = nullptr) {
    constexpr double pass_tolerance = 1e-5;
    constexpr int max_passes = 10000;
    int unnumbered = 0;
    int& done = numbered != nullptr ? *numbered : unnumbered;
    for (int first = done, n = done + 1;; ++n) {
        done = n;
        const S start = s;
        if (observer != nullptr) observer->Pass(EventBox(s), n);
        if (!pass()) return false;
        const double moved = Movement(start, s);
        if (!(moved > pass_tolerance) || (relative > 0 && !(moved > relative * WidestSide(start))) ||
            n - first >= max_passes)
            return true;
    }
}

}  // namespace rigorous
