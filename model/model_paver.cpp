#include "model/model_paver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "paving/explained_store.h"
#include "paving/step.h"
#include "rigorous/measurement_passes.h"
#include "rigorous/relaxed.h"
#include "rigorous/boxes.h"
#include "model/linear_relaxation.h"

namespace model {
namespace {

constexpr int witness_pieces = 16;
// A contraction whose pass moves the parameters by less than this part of
// the box's widest side is ended, and the box bisected: where the
// constraints meet at a small angle, passes creep for thousands of rounds.
constexpr double creep = 1e-3;
// The linear relaxations are tried again after a round that narrows the
// box by more than this part of its widest side, at most this many times.
constexpr double relaxation_gain = 0.1;
constexpr int max_relaxation_rounds = 4;
// Where the box alone spreads the outputs far more than the time window
// does, pieces of the window narrow nothing more: a window is cut into
// pieces whose own spread is about this part of the box's.
constexpr double piece_share = 0.05;
// With fewer parameters every piece pays: on the built-in model's wide
// boxes fewer pieces cost more passes and bisections than they save.
constexpr std::size_t min_adaptive_parameters = 3;

// The forward sweep over the nodes [from, to).
void SetLeaves(const Program& program, const Parameters& p, const Interval& t, std::vector<Interval>& values,
               std::size_t from, std::size_t to) {
    values.resize(program.nodes.size());
    for (std::size_t i = from; i < to; ++i) {
        const Node& n = program.nodes[i];
        const Interval& a = n.a >= 0 ? values[static_cast<std::size_t>(n.a)] : t;
        const Interval& b = n.b >= 0 ? values[static_cast<std::size_t>(n.b)] : t;
        if (n.op == Op::parameter) values[i] = p[static_cast<std::size_t>(n.index)];
        else if (n.op == Op::time) values[i] = t;
        else values[i] = Forward(n, a, b);
        // A node of the parameters alone, kept by the contraction beside them.
        if (p.size() > program.parameters.size() && program.kept_slot[i] >= 0) {
            const std::size_t kept = program.parameters.size() + static_cast<std::size_t>(program.kept_slot[i]);
            values[i] = Intersection(values[i], p[kept]);
        }
    }
}

// A value of the written form that the other forms would not narrow
// much: theirs matter where it reaches far, where large terms cancel or
// overflow.
constexpr double far = 1e8;
bool Tame(const Interval& x) { return x.lo > -far && x.hi < far; }

// The forward sweep over the written form and, where its value reaches
// far, over the other forms too. True when it went over them.
bool SweepForward(const Program& program, const Parameters& p, const Interval& t, std::vector<Interval>& values) {
    const std::size_t written = WrittenNodes(program);
    SetLeaves(program, p, t, values, 0, written);
    if (written == program.nodes.size() || Tame(values[static_cast<std::size_t>(program.result)])) return false;
    SetLeaves(program, p, t, values, written, program.nodes.size());
    return true;
}

// The parameters and the kept nodes as the state of a contraction; the
// events are told the parameters alone.
struct KeptState {
    Parameters v;
    std::size_t parameters;
};
// The fixed point is the parameters': the kept nodes follow them.
double Movement(const KeptState& before, const KeptState& after) {
    double m = 0;
    for (std::size_t c = 0; c < before.parameters; ++c)
        m = std::max({m, after.v[c].lo - before.v[c].lo, before.v[c].hi - after.v[c].hi});
    return m;
}
double WidestSide(const KeptState& s) {
    double w = 0;
    for (std::size_t c = 0; c < s.parameters; ++c) w = std::max(w, rigorous::Width(s.v[c]));
    return w;
}
box EventBox(const KeptState& s) {
    return rigorous::BoxOf(Parameters(s.v.begin(), s.v.begin() + static_cast<std::ptrdiff_t>(s.parameters)));
}

// What the revisions of one contraction reuse, so that none allocates.
struct Scratch {
    int pieces;  // of each time window, at most
    std::vector<Interval> values, piece, joined;
    // By measurement, how many pieces its window takes in this contraction:
    // the box only narrows, so the count only grows, and once at the most
    // it is not asked again.
    std::vector<int> chosen;
};

// The measurement over the pieces of its window (rigorous/measurement_passes.h).
bool ReviseOverPieces(const Program& program, std::size_t measurement, Parameters& p, Interval& t, Interval& y,
                      const Interval& measured, Scratch& scratch) {
    // A measurement that the model over the whole box and window already
    // meets narrows nothing: its pieces are not revised.
    int pieces = scratch.pieces;
    if (scratch.pieces > 1) {
        const Interval whole = ModelOver(program, p, t, scratch.values);
        if (!IsEmpty(whole) && IsSubset(whole, measured)) {
            y = whole;
            return true;
        }
        // As many pieces as the window's own spread of outputs needs: each
        // adds at most `piece_share` of the spread the box alone gives.
        if (program.parameters.size() >= min_adaptive_parameters) {
            int& chosen = scratch.chosen[measurement];
            if (chosen < pieces) {
                const Interval at = ModelOver(program, p, Midpoint(t), scratch.values);
                const double wanted = std::ceil((Width(whole) - Width(at)) / (piece_share * Width(at)));
                chosen = std::max(chosen, wanted < pieces ? std::max(1, static_cast<int>(wanted)) : pieces);
            }
            pieces = chosen;
        }
    }
    return rigorous::OverPieces(p, t, y, measured, pieces, scratch.joined, scratch.piece,
                                [&](Parameters& q, Interval& qt, Interval& qy) {
                                    return Revise(program, q, qt, qy, scratch.values);
                                });
}

}  // namespace

box ToBox(const Parameters& p) { return rigorous::BoxOf(p); }

Interval ModelOver(const Program& program, const Parameters& p, double t, std::vector<Interval>& values) {
    return ModelOver(program, p, Interval(t), values);
}

Interval ModelOver(const Program& program, const Parameters& p, const Interval& t, std::vector<Interval>& values) {
    const bool all = SweepForward(program, p, t, values);
    Interval y = values[static_cast<std::size_t>(program.result)];
    // Every form encloses y(t): so does what they share.
    if (all)
        for (int form : program.forms) y = Intersection(y, values[static_cast<std::size_t>(form)]);
    return y;
}

bool Same(const Interval& x, const Interval& y) { return x.lo == y.lo && x.hi == y.hi; }

// `y` comes in as the measured outputs and leaves as the predicted ones
// within them.
bool Revise(const Program& program, Parameters& p, Interval& t, const Interval& y, std::vector<Interval>& values) {
    const bool all = SweepForward(program, p, t, values);
    const std::size_t end = all ? program.nodes.size() : WrittenNodes(program);
    // Which nodes their users narrowed. A node still at its forward value
    // would give its operands back at least what they hold (every backward
    // step holds the preimage of its own image), so it is passed over.
    thread_local std::vector<std::uint8_t> narrowed;
    narrowed.assign(end, 0);
    // Every form is y(t): each is held to the measured outputs.
    const auto hold = [&](int root) {
        const std::size_t r = static_cast<std::size_t>(root);
        const Interval predicted = values[r];
        values[r] = Intersection(values[r], y);
        narrowed[r] = !Same(values[r], predicted);
        return !IsEmpty(values[r]);
    };
    if (!hold(program.result)) return false;
    if (all)
        for (int form : program.forms)
            if (!hold(form)) return false;
    const bool kept = p.size() > program.parameters.size();
    if (kept)
        for (std::size_t k = 0; k < end; ++k)
            if (program.kept_slot[k] >= 0) narrowed[k] = 1;
    // Back to front: every node narrows its operands, and a shared node
    // takes the narrowing of each of its users.
    for (std::size_t k = end; k-- > 0;) {
        if (narrowed[k] == 0) continue;
        const Node& n = program.nodes[k];
        if (n.op == Op::parameter) {
            Interval& target = p[static_cast<std::size_t>(n.index)];
            target = Intersection(target, values[k]);
            if (IsEmpty(target)) return false;
            continue;
        }
        if (n.op == Op::time) {
            t = Intersection(t, values[k]);
            if (IsEmpty(t)) return false;
            continue;
        }
        Interval unused = rigorous::Entire();
        Interval& a = n.a >= 0 ? values[static_cast<std::size_t>(n.a)] : unused;
        Interval& b = n.b >= 0 ? values[static_cast<std::size_t>(n.b)] : unused;
        const Interval a_was = a, b_was = b;
        const auto fixed = [&](int operand) {
            return operand >= 0 && !program.varies.empty() && program.varies[static_cast<std::size_t>(operand)] == 0;
        };
        if (!Backward(n, values[k], a, b, fixed(n.a), fixed(n.b))) return false;
        if (n.a >= 0 && !Same(a, a_was)) narrowed[static_cast<std::size_t>(n.a)] = 1;
        if (n.b >= 0 && !Same(b, b_was)) narrowed[static_cast<std::size_t>(n.b)] = 1;
    }
    if (kept)
        for (std::size_t k = 0; k < end; ++k)
            if (const int slot = program.kept_slot[k]; slot >= 0)
                p[program.parameters.size() + static_cast<std::size_t>(slot)] = values[k];
    return true;
}

namespace {

// Every measurement on its own from the same box; what is kept is what all
// but `outliers` of them keep. False when more than `outliers` reject it.
bool RelaxedPass(const Program& program, MeasurementRows measurements, Parameters& p, std::vector<Interval>& times,
                 std::vector<Interval>& outputs, int outliers, Scratch& values) {
    return rigorous::QRelaxedPass(
        p, measurements.size(), outliers, [&](std::size_t i) { return times[i]; },
        [&](Parameters& own, std::size_t i, Interval& t, Interval& y) {
            return ReviseOverPieces(program, i, own, t, y, Interval(measurements[i].y1, measurements[i].y2), values);
        },
        [&](std::size_t i, const Interval& t, const Interval& y) {
            times[i] = t;
            outputs[i] = y;
        });
}

// Every way of leaving `outliers` measurements out, the others in turn from
// the same box (rigorous/measurement_passes.h).
bool SubsetsPass(const Program& program, MeasurementRows measurements, Parameters& p, std::vector<Interval>& times,
                 std::vector<Interval>& outputs, int outliers, Scratch& values) {
    struct Windows {
        std::vector<Interval> times, outputs;
    } windows{times, outputs};
    const bool kept = rigorous::SubsetsPass(
        p, windows, measurements.size(), outliers, [](Parameters&) { return true; },
        [&](Parameters& own, Windows& own_windows, std::size_t i) {
            return ReviseOverPieces(program, i, own, own_windows.times[i], own_windows.outputs[i],
                                    Interval(measurements[i].y1, measurements[i].y2), values);
        },
        [](Windows& w, std::size_t i) -> Interval& { return w.times[i]; },
        [](Windows& w, std::size_t i) -> Interval& { return w.outputs[i]; });
    times = std::move(windows.times);
    outputs = std::move(windows.outputs);
    return kept;
}

}  // namespace

bool Contract(const Program& program, MeasurementRows measurements, Parameters& p, std::vector<Interval>& times,
              std::vector<Interval>& outputs, PavingObserver* observer, int outliers, int time_pieces, bool relaxed) {
    const std::size_t count = measurements.size();
    times.resize(count);
    outputs.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        times[i] = Interval(measurements[i].t1, measurements[i].t2);
        outputs[i] = Interval(measurements[i].y1, measurements[i].y2);
    }
    Scratch values{std::max(1, time_pieces), {}, {}, {}, {}};
    if (program.parameters.size() >= min_adaptive_parameters) values.chosen.assign(count, 0);
    if (outliers > 0)
        return rigorous::ToFixedPoint(p, observer, [&] {
            return rigorous::MeasurementsPass(
                count, outliers, [&] { return RelaxedPass(program, measurements, p, times, outputs, outliers, values); },
                [&] { return SubsetsPass(program, measurements, p, times, outputs, outliers, values); }, [] { return true; });
        }, creep);
    // Every measurement is met: the nodes of the parameters alone are kept
    // beside them from one measurement, and one pass, to the next.
    KeptState state{p, program.parameters.size()};
    state.v.resize(p.size() + static_cast<std::size_t>(program.kept_count), rigorous::Entire());
    int passes = 0;
    const auto settle = [&] {
        return rigorous::ToFixedPoint(state, observer, [&] {
            for (std::size_t i = 0; i < count; ++i)
                if (!ReviseOverPieces(program, i, state.v, times[i], outputs[i],
                                      Interval(measurements[i].y1, measurements[i].y2), values))
                    return false;
            return true;
        }, creep, &passes);
    };
    bool consistent = settle();
    // Where the revisions stall, the measurements' linear relaxations
    // together may still cut the box: each round that narrows it by a
    // good part is followed by the revisions again.
    if (relaxed && WidestSide(state) > 0)
        for (int round = 0; consistent && round < max_relaxation_rounds; ++round) {
            const double widest = WidestSide(state);
            const KeptState before = state;
            thread_local RelaxationScratch scratch;
            const rigorous::HullVerdict verdict = NarrowByRelaxation(program, state.v, times, outputs, scratch);
            if (verdict == rigorous::HullVerdict::empty) consistent = false;
            if (verdict != rigorous::HullVerdict::narrowed || !(Movement(before, state) > relaxation_gain * widest))
                break;
            consistent = settle();
        }
    p.assign(state.v.begin(), state.v.begin() + static_cast<std::ptrdiff_t>(p.size()));
    return consistent;
}

bool ProvenInside(const Program& program, MeasurementRows measurements, const Parameters& p,
                  const std::vector<Interval>* times, int outliers) {
    std::vector<Interval> values;
    int missed = 0;
    for (std::size_t i = 0; i < measurements.size(); ++i) {
        const MeasurementRow& m = measurements[i];
        double from = m.t1, to = m.t2;
        if (times != nullptr && i < times->size() && !IsEmpty((*times)[i])) {
            from = std::max(m.t1, (*times)[i].lo);
            to = std::min(m.t2, (*times)[i].hi);
        }
        bool witnessed = false;
        for (int k = 0; k <= witness_pieces && !witnessed && from <= to; ++k) {
            const double t = k == witness_pieces ? to : from + (to - from) * k / witness_pieces;
            if (!(m.t1 <= t && t <= m.t2)) continue;
            const Interval y = ModelOver(program, p, t, values);
            witnessed = !IsEmpty(y) && IsSubset(y, Interval(m.y1, m.y2));
            if (to == from) break;
        }
        if (!witnessed && ++missed > outliers) return false;
    }
    return true;
}

namespace {

// A model's side of the paving step.
struct Engine {
    using Box = Parameters;

    const Program& program;
    MeasurementRows measurements;
    int outliers;
    int time_pieces;
    std::vector<rigorous::KeptTable> ways;  // when paved way by way

    struct Contraction {
        bool inside = false;
        std::vector<Interval> times, outputs;
        ExplainedStore Explained() const {
            ExplainedStore e;
            for (std::size_t i = 0; i < times.size(); ++i) e.Add(times[i].lo, times[i].hi, outputs[i].lo, outputs[i].hi);
            return e;
        }
    };

    box ToBox(const Box& p) const { return model::ToBox(p); }
    double Width(const Box& p) const { return rigorous::WidestSide(p); }
    ExplainedStore Measured() const { return ExplainedStore::Measured(measurements); }

    bool Contract(Box& p, int table, PavingObserver& observer, Contraction& c) const {
        const rigorous::PavedAgainst against = rigorous::Against(measurements, ways, table, outliers);
        if (!model::Contract(program, against.rows, p, c.times, c.outputs, &observer, against.outliers, time_pieces))
            return false;
        c.inside = ProvenInside(program, against.rows, p, &c.times, against.outliers);
        if (const rigorous::KeptTable* way = against.way) {
            // The measurements left out explain nothing here.
            std::vector<Interval> measured(measurements.size());
            for (std::size_t i = 0; i < measured.size(); ++i) measured[i] = Interval(measurements[i].t1, measurements[i].t2);
            c.times = rigorous::Spread(c.times, *way, std::move(measured));
            c.outputs = rigorous::Spread(c.outputs, *way, std::vector<Interval>(measurements.size(), rigorous::Empty()));
        }
        return true;
    }

    // Along the widest parameter, the first on a tie.
    std::optional<std::pair<Box, Box>> Halves(const Box& p) const {
        std::size_t k = 0;
        for (std::size_t i = 1; i < p.size(); ++i)
            if (rigorous::Width(p[i]) > rigorous::Width(p[k])) k = i;
        const double c = rigorous::Midpoint(p[k]);
        if (!(p[k].lo < c && c < p[k].hi)) return std::nullopt;
        std::pair<Box, Box> halves{p, p};
        halves.first[k].hi = c;
        halves.second[k].lo = c;
        return halves;
    }
};

}  // namespace

StopReason Pave(const Program& program, MeasurementRows measurements, const Parameters& initial, double epsilon,
                PavingObserver& observer, const PaveOptions& options) {
    Engine engine{program, measurements, options.outliers, options.time_pieces, {}};
    if (rigorous::PavedWayByWay(measurements.size(), options.outliers))
        engine.ways = rigorous::KeptTables(measurements, options.outliers);
    return paving::Pave(engine, initial, epsilon, observer, options.budget, engine.ways.size(),
                        paving::Spread{options.threads, options.split, options.across});
}

}  // namespace model
