#include "rigorous/proven_engine.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "paving/explained_store.h"
#include "paving/step.h"
#include "rigorous/boxes.h"
#include "rigorous/measurement_passes.h"
#include "rigorous/relaxed.h"

namespace rigorous {
namespace {

// Where the box alone spreads the outputs far more than the time window
// does, pieces of the window narrow nothing more: with adaptive pieces a
// window is cut into pieces whose own spread is about this part of the
// box's.
constexpr double piece_share = 0.05;
// The linear relaxations are tried again after a round that narrows the
// box by more than this part of its widest side, at most this many times.
constexpr double relaxation_gain = 0.1;
constexpr int max_relaxation_rounds = 4;

// The parameters and the slots the model keeps as the state of a
// contraction; its fixed point, its creep and the events are the
// parameters' alone: the kept slots follow them.
struct Kept {
    State v;
    std::size_t parameters;
};
double Movement(const Kept& before, const Kept& after) {
    double m = 0;
    for (std::size_t c = 0; c < before.parameters; ++c)
        m = std::max({m, after.v[c].lo - before.v[c].lo, before.v[c].hi - after.v[c].hi});
    return m;
}
double WidestSide(const Kept& s) {
    double w = 0;
    for (std::size_t c = 0; c < s.parameters; ++c) w = std::max(w, Width(s.v[c]));
    return w;
}
box EventBox(const Kept& s) {
    return BoxOf(State(s.v.begin(), s.v.begin() + static_cast<std::ptrdiff_t>(s.parameters)));
}

// What the revisions of one contraction reuse, so that none allocates.
struct Scratch {
    int pieces;  // of each time window, at most
    ModelScratch model;
    State piece, joined;
    // By row, how many pieces its window takes in this contraction, with
    // adaptive pieces: the box only narrows, so the count only grows, and
    // once at the most it is not asked again.
    std::vector<int> chosen;
};

// One row over the pieces of its window (rigorous/measurement_passes.h).
bool ReviseRow(const ProvenModel& model, std::size_t row, State& s, Interval& t, Interval& y, const Interval& measured,
               Scratch& scratch) {
    int pieces = scratch.pieces;
    if (pieces > 1 && model.PassesOverMetRows()) {
        // A row that the model over the whole box and window already meets
        // narrows nothing: its pieces are not revised.
        const Interval whole = model.Enclose(s, row, t, scratch.model, ProvenModel::Inputs::whole);
        if (model.Meets(row, whole, measured)) {
            y = whole;
            return true;
        }
        // As many pieces as the window's own spread of outputs needs: each
        // adds at most `piece_share` of the spread the box alone gives.
        if (model.AdaptivePieces()) {
            int& chosen = scratch.chosen[row];
            if (chosen < pieces) {
                const Interval at =
                    model.Enclose(s, row, Interval(Midpoint(t)), scratch.model, ProvenModel::Inputs::whole);
                const double wanted = std::ceil((Width(whole) - Width(at)) / (piece_share * Width(at)));
                chosen = std::max(chosen, wanted < pieces ? std::max(1, static_cast<int>(wanted)) : pieces);
            }
            pieces = chosen;
        }
    }
    return OverPieces(s, t, y, measured, pieces, scratch.joined, scratch.piece,
                      [&](State& q, Interval& qt, Interval& qy) { return model.Revise(q, row, qt, qy, scratch.model); });
}

Interval Measured(const MeasurementRow& m) { return Interval(m.y1, m.y2); }

// Every row on its own from the same state; what is kept is what all but
// `outliers` of them keep. False when more than `outliers` reject it.
bool RelaxedPass(const ProvenModel& model, MeasurementRows rows, State& v, std::vector<Interval>& times,
                 std::vector<Interval>& outputs, int outliers, Scratch& scratch) {
    if (!model.Link(v)) return false;
    const bool kept = QRelaxedPass(
        v, rows.size(), outliers, [&](std::size_t i) { return times[i]; },
        [&](State& own, std::size_t i, Interval& t, Interval& y) {
            return ReviseRow(model, i, own, t, y, Measured(rows[i]), scratch);
        },
        [&](std::size_t i, const Interval& t, const Interval& y) {
            times[i] = t;
            outputs[i] = y;
        });
    return kept && model.Link(v);
}

// Every way of leaving `outliers` rows out, the others in turn from the
// same state (rigorous/measurement_passes.h).
bool SubsetsPass(const ProvenModel& model, MeasurementRows rows, State& v, std::vector<Interval>& times,
                 std::vector<Interval>& outputs, int outliers, Scratch& scratch) {
    struct Windows {
        std::vector<Interval> times, outputs;
    } windows{times, outputs};
    const bool kept = rigorous::SubsetsPass(
        v, windows, rows.size(), outliers, [&](State& own) { return model.Link(own); },
        [&](State& own, Windows& own_windows, std::size_t i) {
            return ReviseRow(model, i, own, own_windows.times[i], own_windows.outputs[i], Measured(rows[i]), scratch);
        },
        [](Windows& w, std::size_t i) -> Interval& { return w.times[i]; },
        [](Windows& w, std::size_t i) -> Interval& { return w.outputs[i]; });
    times = std::move(windows.times);
    outputs = std::move(windows.outputs);
    return kept;
}

}  // namespace

bool Contract(const ProvenModel& model, MeasurementRows rows, std::vector<Interval>& p, std::vector<Interval>& times,
              std::vector<Interval>& outputs, PavingObserver* observer, const ContractOptions& options) {
    const std::size_t count = rows.size();
    // A solution misses at most `options.outliers` measurements, so at most
    // as many times the rows of the widest one.
    const int outliers = options.outliers * static_cast<int>(model.WidestMeasurement());
    times.resize(count);
    outputs.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        times[i] = Interval(rows[i].t1, rows[i].t2);
        outputs[i] = model.PredictsOutputs() ? Empty() : Measured(rows[i]);
    }
    Scratch scratch{std::max(1, options.time_pieces), {}, {}, {}, {}};
    if (model.AdaptivePieces()) scratch.chosen.assign(count, 0);
    Kept state{p, p.size()};
    state.v.resize(p.size() + model.KeptCount(outliers), Entire());
    int passes = 0;
    // Every pass meets the constraints first: no solution leaves them out.
    const auto constrained = [&] {
        for (std::size_t c = 0; c < model.ConstraintCount(); ++c)
            if (!model.ReviseConstraint(state.v, c, scratch.model)) return false;
        return true;
    };
    const auto settle = [&] {
        return ToFixedPoint(state, observer, [&] {
            return constrained() && MeasurementsPass(
                count, outliers, [&] { return RelaxedPass(model, rows, state.v, times, outputs, outliers, scratch); },
                [&] { return SubsetsPass(model, rows, state.v, times, outputs, outliers, scratch); },
                [&] {
                    if (!model.Link(state.v)) return false;
                    for (std::size_t i = 0; i < count; ++i)
                        if (!ReviseRow(model, i, state.v, times[i], outputs[i], Measured(rows[i]), scratch)) return false;
                    return true;
                });
        }, model.Creep(), &passes);
    };
    bool consistent = settle();
    // Where the revisions stall, the rows' linear relaxations together may
    // still cut the box (every row met): each round that narrows it by a
    // good part is followed by the revisions again.
    if (options.relaxed && outliers <= 0 && WidestSide(state) > 0)
        for (int round = 0; consistent && round < max_relaxation_rounds; ++round) {
            const double widest = WidestSide(state);
            const Kept before = state;
            const HullVerdict verdict = model.Relax(state.v, times, outputs);
            if (verdict == HullVerdict::empty) consistent = false;
            if (verdict != HullVerdict::narrowed || !(Movement(before, state) > relaxation_gain * widest)) break;
            consistent = settle();
        }
    p.assign(state.v.begin(), state.v.begin() + static_cast<std::ptrdiff_t>(p.size()));
    return consistent;
}

bool ProvenInside(const ProvenModel& model, MeasurementRows rows, const std::vector<Interval>& p,
                  const std::vector<Interval>* times, int outliers) {
    ModelScratch scratch;
    for (std::size_t c = 0; c < model.ConstraintCount(); ++c)
        if (!model.ConstraintHolds(p, c, scratch)) return false;
    // The other inputs all over their intervals first, then, where the
    // model has them, at one value each, aimed at the measurement (the same
    // for all its rows).
    const std::size_t way_count = model.HasInputs() ? 2 : 1;
    int missed = 0;
    for (std::size_t first = 0, end; first < rows.size(); first = end) {
        // One measurement: its rows share the time window, and one time
        // (and one value of each input) must meet them all.
        end = std::min(rows.size(), std::max(first + 1, model.MeasurementEnd(first)));
        const MeasurementRow& m = rows[first];
        double from = m.t1, to = m.t2;
        for (std::size_t i = first; i < end; ++i)
            if (times != nullptr && i < times->size() && !IsEmpty((*times)[i])) {
                from = std::max(from, (*times)[i].lo);
                to = std::min(to, (*times)[i].hi);
            }
        bool witnessed = false;
        for (int k = 0; k <= witness_pieces && !witnessed && from <= to; ++k) {
            const double t = k == witness_pieces ? to : from + (to - from) * k / witness_pieces;
            if (!(m.t1 <= t && t <= m.t2)) continue;
            for (std::size_t w = 0; w < way_count && !witnessed; ++w) {
                const ProvenModel::Inputs way = w == 0 ? ProvenModel::Inputs::whole : ProvenModel::Inputs::aimed;
                witnessed = true;
                for (std::size_t i = first; i < end && witnessed; ++i) {
                    const Interval y = model.Enclose(p, i, Interval(t), scratch, way);
                    witnessed = model.Meets(i, y, Measured(rows[i]));
                }
            }
            if (to == from) break;
        }
        if (!witnessed && ++missed > outliers) return false;
    }
    return true;
}

namespace {

// A model over the rows a way keeps, numbered as in the whole table, for
// a model whose rows' numbers say which row they are.
class KeptRows final : public ProvenModel {
public:
    KeptRows(const ProvenModel& model, const std::vector<std::size_t>& places) : model_(model), places_(places) {}

    std::size_t ParameterCount() const override { return model_.ParameterCount(); }
    std::size_t KeptCount(int outliers) const override { return model_.KeptCount(outliers); }
    bool Link(State& s) const override { return model_.Link(s); }
    bool Revise(State& s, std::size_t row, Interval& t, Interval& y, ModelScratch& scratch) const override {
        return model_.Revise(s, places_[row], t, y, scratch);
    }
    bool PredictsOutputs() const override { return model_.PredictsOutputs(); }
    Interval Enclose(const State& s, std::size_t row, const Interval& t, ModelScratch& scratch,
                     Inputs inputs) const override {
        return model_.Enclose(s, places_[row], t, scratch, inputs);
    }
    bool HasInputs() const override { return model_.HasInputs(); }
    bool Meets(std::size_t row, const Interval& predicted, const Interval& measured) const override {
        return model_.Meets(places_[row], predicted, measured);
    }
    // Ways are taken only where each measurement is one row.
    bool PassesOverMetRows() const override { return model_.PassesOverMetRows(); }
    bool AdaptivePieces() const override { return model_.AdaptivePieces(); }
    double Creep() const override { return model_.Creep(); }
    std::size_t ConstraintCount() const override { return model_.ConstraintCount(); }
    bool ReviseConstraint(State& s, std::size_t c, ModelScratch& scratch) const override {
        return model_.ReviseConstraint(s, c, scratch);
    }
    bool ConstraintHolds(const State& p, std::size_t c, ModelScratch& scratch) const override {
        return model_.ConstraintHolds(p, c, scratch);
    }
    HullVerdict Relax(State& s, const std::vector<Interval>& times, const std::vector<Interval>& outputs) const override {
        return model_.Relax(s, times, outputs);
    }
    bool Cut(const State& p, std::size_t& side, double& at, ModelScratch& scratch) const override {
        return model_.Cut(p, side, at, scratch);
    }

private:
    const ProvenModel& model_;
    const std::vector<std::size_t>& places_;
};

// The engine's side of the paving step (paving/step.h).
struct Step {
    using Box = State;

    const ProvenModel& model;
    MeasurementRows rows;
    int outliers;
    int time_pieces;
    std::vector<KeptTable> ways;  // when paved way by way

    struct Contraction {
        bool inside = false;
        std::vector<Interval> times, outputs;
        ExplainedStore Explained() const {
            ExplainedStore e;
            for (std::size_t i = 0; i < times.size(); ++i) e.Add(times[i].lo, times[i].hi, outputs[i].lo, outputs[i].hi);
            return e;
        }
    };

    box ToBox(const Box& p) const { return BoxOf(p); }
    double Width(const Box& p) const { return WidestSide(p); }
    ExplainedStore Measured() const { return ExplainedStore::Measured(rows); }

    bool Contract(Box& p, int table, PavingObserver& observer, Contraction& c) const {
        const PavedAgainst against = Against(rows, ways, table, outliers);
        std::optional<KeptRows> kept;
        if (against.way != nullptr && model.NumbersRows()) kept.emplace(model, against.way->places);
        const ProvenModel& paved = kept ? static_cast<const ProvenModel&>(*kept) : model;
        if (!rigorous::Contract(paved, against.rows, p, c.times, c.outputs, &observer,
                                ContractOptions{against.outliers, time_pieces, false}))
            return false;
        c.inside = ProvenInside(paved, against.rows, p, &c.times, against.outliers);
        if (const KeptTable* way = against.way) {
            // The rows left out explain nothing here.
            std::vector<Interval> measured(rows.size());
            for (std::size_t i = 0; i < measured.size(); ++i) measured[i] = Interval(rows[i].t1, rows[i].t2);
            c.times = Spread(c.times, *way, std::move(measured));
            c.outputs = Spread(c.outputs, *way, std::vector<Interval>(rows.size(), Empty()));
        }
        return true;
    }

    // Along the widest parameter, the first on a tie.
    std::optional<std::pair<Box, Box>> Halves(const Box& p) const {
        std::size_t k = 0;
        for (std::size_t i = 1; i < p.size(); ++i)
            if (rigorous::Width(p[i]) > rigorous::Width(p[k])) k = i;
        double c = Midpoint(p[k]);
        thread_local ModelScratch scratch;
        std::size_t side = 0;
        double at = 0;
        if (model.Cut(p, side, at, scratch) && side < p.size() && p[side].lo < at && at < p[side].hi) {
            k = side;
            c = at;
        }
        if (!(p[k].lo < c && c < p[k].hi)) return std::nullopt;
        std::pair<Box, Box> halves{p, p};
        halves.first[k].hi = c;
        halves.second[k].lo = c;
        return halves;
    }
};

}  // namespace

StopReason Pave(const ProvenModel& model, MeasurementRows rows, const std::vector<Interval>& initial, double epsilon,
                PavingObserver& observer, const PaveOptions& options) {
    Step step{model, rows, options.outliers, options.time_pieces, {}};
    // Ways of leaving rows out are ways of leaving measurements out only
    // when each measurement is one row.
    if (model.WidestMeasurement() == 1 && PavedWayByWay(rows.size(), options.outliers)) step.ways = KeptTables(rows, options.outliers);
    return paving::Pave(step, initial, epsilon, observer, options.budget, step.ways.size(),
                        paving::Spread{options.threads, options.split, options.across});
}

}  // namespace rigorous
