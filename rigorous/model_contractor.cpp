#include "rigorous/model_contractor.h"

#include <vector>

// Why this works where plain interval evaluation does not.
//
// Over [-1000, 1000]² the two terms 20·e^(-p1·t) and 8·e^(-p2·t) reach
// e^26000: their difference, evaluated directly, is [-inf, +inf] and tells
// nothing. The model is taken apart instead as
//
//     y = A·g,   ln A = -p2·t,   g = 20·e^u - 8,   u = -d·t,   d = p1 - p2,
//
// and every constraint is propagated forward and backward with ln A kept
// in the logarithmic domain, so that nothing overflows that is not truly
// beyond the doubles:
// - A > 0, so the sign of y is the sign of g: a measured output of one sign
//   confines d·t to one side of ln 2.5 (g > 0 exactly when d·t < ln 2.5),
//   which bounds d = p1 - p2 to a strip at the first pass.
// - |y| ≤ c gives ln|g| ≤ ln c + p2·t: as p2 goes to -inf the bracket must
//   vanish, pinning d·t near ln 2.5, and measurements at different times
//   then contradict each other.
// - d is a variable of the contraction in its own right: what each
//   measurement says of it narrows it for all the others, which no
//   projection onto p1 and p2 alone can do.
// Every operation rounds outward (rigorous/interval.h), so each narrowing
// removes only values that satisfy no measurement.
//
// Why the time window is cut into pieces. A measurement's time is an
// interval, and the model over the whole window at once counts every time
// for every parameter vector: p·t over P × T is wider than any p·t that one
// vector makes, and that excess does not shrink as the parameter boxes do,
// so the hull stops improving (at 0.01, 0.005 and 0.001 alike it was about
// 0.004 too low in p1 and 0.0027 too high in p2). A vector explains the
// measurement when some time of the window does, so the window is the union
// of its pieces and the constraint the hull of the constraints over each
// piece: each piece is contracted from the same variables and the hull of
// what they leave is kept. The excess is then that of a piece, a sixteenth
// of the window: at 0.001 every side of the proven hull lies within 0.0002
// of the consistent vectors' hull, for about six times the work.
namespace rigorous {
namespace {

// Each measurement's time window is taken in this many pieces (above).
constexpr int time_pieces = 16;

// The state: p1, p2 and their difference d = p1 - p2.
constexpr std::size_t p1 = 0, p2 = 1, d = 2;

// One measurement's constraints, forward then backward. False when empty.
bool Narrow(State& v, MeasurementWindow& w, const Interval& measured) {
    Interval& t = w.t;
    const Interval log_a = -(v[p2] * t);
    const Interval u = -(v[d] * t);
    Interval g = Interval(20) * Exp(u) - Interval(8);

    // Forward: the predicted outputs A·g within the measured ones.
    w.y = Intersection(MulExp(g, log_a), measured);
    if (IsEmpty(w.y)) return false;

    // Backward onto the bracket: g = y / A.
    g = Intersection(g, MulExp(w.y, -log_a));
    if (IsEmpty(g)) return false;

    // Onto ln A = -p2·t, from the factor that takes g to y.
    const Interval narrowed_log_a = Intersection(log_a, LogRatio(w.y, g));
    if (IsEmpty(narrowed_log_a)) return false;
    v[p2] = Intersection(v[p2], Factor(-narrowed_log_a, t));
    t = Intersection(t, Factor(-narrowed_log_a, v[p2]));

    // Onto u = -d·t through g = 20·e^u - 8.
    const Interval e = Intersection(Exp(u), (g + Interval(8)) / Interval(20));
    const Interval narrowed_u = Intersection(u, Log(e));
    if (IsEmpty(narrowed_u)) return false;
    v[d] = Intersection(v[d], Factor(-narrowed_u, t));
    t = Intersection(t, Factor(-narrowed_u, v[d]));
    return !IsEmpty(v[p2]) && !IsEmpty(v[d]) && !IsEmpty(t);
}

// The built-in model behind the engine's seam: its own contractor, the
// difference of the rates kept beside them.
class BuiltIn final : public ProvenModel {
public:
    std::size_t ParameterCount() const override { return 2; }
    std::size_t KeptCount(int) const override { return 1; }

    // d = p1 - p2, both ways.
    bool Link(State& v) const override {
        v[d] = Intersection(v[d], v[p1] - v[p2]);
        v[p1] = Intersection(v[p1], v[p2] + v[d]);
        v[p2] = Intersection(v[p2], v[p1] - v[d]);
        return !IsEmpty(v[d]) && !IsEmpty(v[p1]) && !IsEmpty(v[p2]);
    }

    bool Revise(State& s, std::size_t, Interval& t, Interval& y, ModelScratch&) const override {
        MeasurementWindow narrowed{t, Empty()};
        const bool kept = Narrow(s, narrowed, y) && Link(s);
        t = narrowed.t;
        y = narrowed.y;
        return kept;
    }
    bool PredictsOutputs() const override { return true; }

    Interval Enclose(const State& s, std::size_t, const Interval& t, ModelScratch&, Inputs) const override {
        return Interval(20) * Exp(-(s[p1] * t)) - Interval(8) * Exp(-(s[p2] * t));
    }
};

}  // namespace

const ProvenModel& BuiltInModel() {
    static const BuiltIn model;
    return model;
}

box ToBox(const ParameterBox& x) {
    box b(2, true);
    b[1] = interval(x.p1.lo, x.p1.hi);
    b[2] = interval(x.p2.lo, x.p2.hi);
    return b;
}

ParameterBox FromBox(const box& b) { return {Interval(Inf(b[1]), Sup(b[1])), Interval(Inf(b[2]), Sup(b[2]))}; }

bool Contract(ParameterBox& x, MeasurementRows measurements, Windows& windows, PavingObserver* observer,
              int outliers) {
    State p{x.p1, x.p2};
    std::vector<Interval> times, outputs;
    const bool consistent =
        Contract(BuiltInModel(), measurements, p, times, outputs, observer, ContractOptions{outliers, time_pieces, false});
    x = {p[0], p[1]};
    windows.resize(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) windows[i] = {times[i], outputs[i]};
    return consistent;
}

}  // namespace rigorous
