#include "model/model_paver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

#include "rigorous/boxes.h"
#include "rigorous/proven_engine.h"
#include "model/linear_relaxation.h"

namespace model {
namespace {

// A contraction whose pass moves the parameters by less than this part of
// the box's widest side is ended, and the box bisected: where the
// constraints meet at a small angle, passes creep for thousands of rounds.
constexpr double creep = 1e-3;
// With fewer parameters every piece pays: on the built-in model's wide
// boxes fewer pieces cost more passes and bisections than they save.
constexpr std::size_t min_adaptive_parameters = 3;

// The forward sweep over the nodes [from, to), the inputs other than t
// from `inputs` (by number).
void SetLeaves(const Program& program, const Parameters& p, const Interval& t, const Interval* inputs,
               std::vector<Interval>& values, std::size_t from, std::size_t to) {
    values.resize(program.nodes.size());
    for (std::size_t i = from; i < to; ++i) {
        const Node& n = program.nodes[i];
        const Interval& a = n.a >= 0 ? values[static_cast<std::size_t>(n.a)] : t;
        const Interval& b = n.b >= 0 ? values[static_cast<std::size_t>(n.b)] : t;
        if (n.op == Op::parameter) values[i] = p[static_cast<std::size_t>(n.index)];
        else if (n.op == Op::time) values[i] = t;
        else if (n.op == Op::input) values[i] = inputs != nullptr ? inputs[n.index] : rigorous::Entire();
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
bool SweepForward(const Program& program, const Parameters& p, const Interval& t, const Interval* inputs,
                  std::vector<Interval>& values) {
    const std::size_t written = WrittenNodes(program);
    SetLeaves(program, p, t, inputs, values, 0, written);
    if (written == program.nodes.size() || Tame(values[static_cast<std::size_t>(program.result)])) return false;
    SetLeaves(program, p, t, inputs, values, written, program.nodes.size());
    return true;
}

}  // namespace

box ToBox(const Parameters& p) { return rigorous::BoxOf(p); }

Interval ModelOver(const Program& program, const Parameters& p, double t, std::vector<Interval>& values) {
    return ModelOver(program, p, Interval(t), values);
}

Interval ModelOver(const Program& program, const Parameters& p, const Interval& t, std::vector<Interval>& values,
                   const Interval* inputs) {
    const bool all = SweepForward(program, p, t, inputs, values);
    Interval y = values[static_cast<std::size_t>(program.result)];
    // Every form encloses y(t): so does what they share.
    if (all)
        for (int form : program.forms) y = Intersection(y, values[static_cast<std::size_t>(form)]);
    return y;
}

bool Same(const Interval& x, const Interval& y) { return x.lo == y.lo && x.hi == y.hi; }

// `y` comes in as the measured outputs and leaves as the predicted ones
// within them.
bool Revise(const Program& program, Parameters& p, Interval& t, const Interval& y, std::vector<Interval>& values,
            const Interval* inputs) {
    const bool all = SweepForward(program, p, t, inputs, values);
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
        // An input other than t narrows within this revision alone.
        if (n.op == Op::input) {
            if (IsEmpty(values[k])) return false;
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

ProgramModel::ProgramModel(const std::vector<Output>& outputs, const OutputRows& rows,
                           const std::vector<Constraint>& constraints)
    : program_(outputs.empty() ? nullptr : outputs[0].program.get()), rows_(&rows), constraints_(&constraints) {
    for (const Output& o : outputs) outputs_.push_back(o.program.get());
}

const Program& ProgramModel::OutputOf(std::size_t row) const {
    return rows_ == nullptr ? *program_ : *outputs_[rows_->output[row]];
}

namespace {

// A turn, rounded outward.
const Interval turn(rigorous::Down(2 * std::numbers::pi), rigorous::Up(2 * std::numbers::pi));

// y + k turns, rounded outward.
Interval Turned(const Interval& y, double k) { return y + Interval(k) * turn; }

// The whole numbers of turns k for which y + k turns may meet x, widened
// by one each way: [first, last].
std::pair<double, double> TurnsBetween(const Interval& x, const Interval& y) {
    return {std::ceil((x.lo - y.hi) / (2 * std::numbers::pi)) - 1,
            std::floor((x.hi - y.lo) / (2 * std::numbers::pi)) + 1};
}

// At most this many turns are told apart; beyond, an angle narrows nothing.
constexpr double max_turns = 8;

}  // namespace

Interval ProgramModel::Target(std::size_t row, const Interval& measured, const rigorous::State& s, const Interval& t,
                              const Interval* inputs, rigorous::ModelScratch& scratch) const {
    if (rows_ == nullptr || !rows_->IsAngle(row)) return measured;
    // The measured angle a whole number of turns away, wherever the outputs
    // over the box may reach it: the hull of those copies.
    const Interval reach = ModelOver(OutputOf(row), s, t, scratch.values, inputs);
    if (IsEmpty(reach)) return reach;
    if (!std::isfinite(reach.lo) || !std::isfinite(reach.hi)) return rigorous::Entire();
    const auto [first, last] = TurnsBetween(reach, measured);
    if (!(last - first <= max_turns)) return reach;
    Interval target = rigorous::Empty();
    for (double k = first; k <= last; ++k) target = Hull(target, Intersection(Turned(measured, k), reach));
    return target;
}

bool ProgramModel::Meets(std::size_t row, const Interval& predicted, const Interval& measured) const {
    if (IsEmpty(predicted)) return false;
    if (rows_ == nullptr || !rows_->IsAngle(row)) return IsSubset(predicted, measured);
    if (!std::isfinite(predicted.lo) || !std::isfinite(predicted.hi)) return false;
    // Within one copy of the measurement, that copy's bounds taken inward.
    const auto [first, last] = TurnsBetween(predicted, measured);
    if (!(last - first <= max_turns)) return false;
    for (double k = first; k <= last; ++k) {
        const Interval lo = Turned(Interval(measured.lo), k), hi = Turned(Interval(measured.hi), k);
        if (lo.hi <= predicted.lo && predicted.hi <= hi.lo) return true;
    }
    return false;
}

const Interval* ProgramModel::InputsOf(const rigorous::State& s, std::size_t row, const Interval& t,
                                      rigorous::ProvenModel::Inputs inputs, rigorous::ModelScratch& scratch) const {
    if (rows_ == nullptr) return nullptr;
    const Interval* whole = rows_->InputsOf(row);
    if (whole == nullptr || inputs == Inputs::whole) return whole;
    const std::size_t n = rows_->input_count;
    scratch.inputs.assign(whole, whole + n);
    // An input the row must meet all over stays whole in every witness.
    const auto for_all = [&](std::size_t i) { return i < rows_->for_all.size() && rows_->for_all[i] != 0; };
    if (inputs == Inputs::aimed) {
        // One input at a time, each at the middle of what still meets the
        // measurement at the state's midpoint with those before it fixed,
        // as revisions leave it at the programs' input nodes: a point of
        // the inputs that meets the measurement there, where revisions can
        // find it. Every output of the measurement in its order, twice
        // round: the same point for each of its rows.
        const std::size_t first = MeasurementBegin(row), end = rows_->end[row];
        Parameters& middle = scratch.parameters;
        std::vector<Interval>& given = scratch.ends;
        for (std::size_t fixed = 0; fixed < n; ++fixed) {
            if (for_all(fixed)) continue;
            given = scratch.inputs;
            middle.resize(ParameterCount());
            for (std::size_t i = 0; i < middle.size(); ++i) middle[i] = Interval(Midpoint(s[i]));
            Interval at = t;
            bool met = true;
            for (int round = 0; round < (end - first > 1 ? 2 : 1) && met; ++round)
                for (std::size_t j = first; j < end && met; ++j)
                    met = ReviseShared(middle, j, Interval(rows_->rows[j].y1, rows_->rows[j].y2), at, given, scratch);
            if (!met) break;
            scratch.inputs[fixed] = Interval(Midpoint(given[fixed]));
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!for_all(i)) scratch.inputs[i] = Interval(Midpoint(scratch.inputs[i]));
    return scratch.inputs.data();
}

std::size_t ProgramModel::ParameterCount() const {
    return program_ != nullptr ? program_->parameters.size() : (*constraints_)[0].program.parameters.size();
}

std::size_t ProgramModel::KeptCount(int outliers) const {
    // Each output's program keeps slots of its own: with several, none.
    if (outliers > 0 || program_ == nullptr || outputs_.size() > 1) return 0;
    return static_cast<std::size_t>(program_->kept_count);
}

bool ProgramModel::Revise(rigorous::State& s, std::size_t row, Interval& t, Interval& y,
                          rigorous::ModelScratch& scratch) const {
    if (rows_ == nullptr) return model::Revise(*program_, s, t, y, scratch.values);
    const Program& program = OutputOf(row);
    const Interval* whole = rows_->InputsOf(row);
    if (!rows_->AnyForAll()) {
        if (rows_->widest > 1) return ReviseTogether(s, row, t, y, scratch);
        const Interval target = Target(row, y, s, t, whole, scratch);
        return !IsEmpty(target) && model::Revise(program, s, t, target, scratch.values, whole);
    }
    // Met for every value of an input: so at each end of its interval,
    // each a row of its own (the other inputs as they are).
    std::vector<Interval>& at = scratch.ends;
    for (const bool upper : {false, true}) {
        at.assign(whole, whole + rows_->input_count);
        for (std::size_t i = 0; i < at.size(); ++i)
            if (rows_->for_all[i] != 0) at[i] = Interval(upper ? at[i].hi : at[i].lo);
        const Interval target = Target(row, y, s, t, at.data(), scratch);
        if (IsEmpty(target) || !model::Revise(program, s, t, target, scratch.values, at.data())) return false;
    }
    return true;
}

std::size_t ProgramModel::MeasurementBegin(std::size_t row) const {
    std::size_t first = row;
    while (first > 0 && rows_->measurement[first - 1] == rows_->measurement[row]) --first;
    return first;
}

bool ProgramModel::ReviseShared(rigorous::State& s, std::size_t row, const Interval& measured, Interval& t,
                                std::vector<Interval>& shared, rigorous::ModelScratch& scratch) const {
    const Program& program = OutputOf(row);
    const Interval* inputs = shared.empty() ? nullptr : shared.data();
    const Interval target = Target(row, measured, s, t, inputs, scratch);
    if (IsEmpty(target) || !model::Revise(program, s, t, target, scratch.values, inputs)) return false;
    // What the revision left at the input nodes.
    for (std::size_t n = 0; n < WrittenNodes(program); ++n)
        if (const Node& node = program.nodes[n]; node.op == Op::input) {
            Interval& input = shared[static_cast<std::size_t>(node.index)];
            input = Intersection(input, scratch.values[n]);
            if (IsEmpty(input)) return false;
        }
    return true;
}

bool ProgramModel::ReviseTogether(rigorous::State& s, std::size_t row, Interval& t, const Interval& y,
                                  rigorous::ModelScratch& scratch) const {
    // The outputs of one measurement share one time and one value of each
    // input: each of the others in turn narrows the time and the inputs the
    // next one reads, twice round, then this row's own.
    const std::size_t first = MeasurementBegin(row), end = rows_->end[row];
    const Interval* whole = rows_->InputsOf(row);
    std::vector<Interval>& shared = scratch.ends;
    if (whole != nullptr) shared.assign(whole, whole + rows_->input_count);
    else shared.clear();
    for (int round = 0; round < 2; ++round)
        for (std::size_t j = first; j < end; ++j)
            if (j != row && !ReviseShared(s, j, Interval(rows_->rows[j].y1, rows_->rows[j].y2), t, shared, scratch))
                return false;
    return ReviseShared(s, row, y, t, shared, scratch);
}

Interval ProgramModel::Enclose(const rigorous::State& s, std::size_t row, const Interval& t,
                               rigorous::ModelScratch& scratch, Inputs inputs) const {
    if (rows_ == nullptr) return ModelOver(*program_, s, t, scratch.values);
    return ModelOver(OutputOf(row), s, t, scratch.values, InputsOf(s, row, t, inputs, scratch));
}

bool ProgramModel::HasInputs() const { return rows_ != nullptr && rows_->input_count > 0; }

std::size_t ProgramModel::MeasurementEnd(std::size_t row) const {
    return rows_ == nullptr ? row + 1 : rows_->end[row];
}

std::size_t ProgramModel::WidestMeasurement() const { return rows_ == nullptr ? 1 : rows_->widest; }

bool ProgramModel::AdaptivePieces() const {
    return program_ != nullptr && program_->parameters.size() >= min_adaptive_parameters;
}

double ProgramModel::Creep() const { return creep; }

rigorous::HullVerdict ProgramModel::Relax(rigorous::State& v, const std::vector<Interval>& times,
                                          const std::vector<Interval>& outputs) const {
    // The relaxations are of one output over t alone.
    if (program_ == nullptr || rows_ != nullptr) return rigorous::HullVerdict::unchanged;
    thread_local RelaxationScratch scratch;
    return NarrowByRelaxation(*program_, v, times, outputs, scratch);
}

// A constraint's program is of the parameters alone: its time is never
// read, and it keeps nothing beside them.
namespace {

// The parameters of a state, without the slots kept beside them.
Parameters& ParametersOf(const rigorous::State& s, std::size_t n, rigorous::ModelScratch& scratch) {
    scratch.parameters.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    return scratch.parameters;
}

}  // namespace

bool ProgramModel::ReviseConstraint(rigorous::State& s, std::size_t c, rigorous::ModelScratch& scratch) const {
    const Constraint& constraint = (*constraints_)[c];
    Parameters& p = ParametersOf(s, constraint.program.parameters.size(), scratch);
    Interval t(0);
    if (!model::Revise(constraint.program, p, t, Interval(constraint.lo, constraint.hi), scratch.values)) return false;
    std::copy(p.begin(), p.end(), s.begin());
    return true;
}

bool ProgramModel::ConstraintHolds(const rigorous::State& s, std::size_t c, rigorous::ModelScratch& scratch) const {
    const Constraint& constraint = (*constraints_)[c];
    const Interval g = ModelOver(constraint.program, ParametersOf(s, constraint.program.parameters.size(), scratch),
                                 Interval(0), scratch.values);
    return !IsEmpty(g) && IsSubset(g, Interval(constraint.lo, constraint.hi));
}

namespace {

// A cut is taken where each piece is at least this part of the side (not a
// sliver at a face the constraint holds the box to), this part of the side
// short of the complement's hull, so that the rounding of the proof does
// not reach the boundary.
constexpr double least_piece = 0.05;
constexpr double short_of = 1e-6;

}  // namespace

bool ProgramModel::Cut(const rigorous::State& s, std::size_t& side, double& at, rigorous::ModelScratch& scratch) const {
    // Constraints alone: with outputs, a box is inside only where the rows
    // are met too, and the midpoint serves them.
    if (constraints_ == nullptr || constraints_->empty() || program_ != nullptr || rows_ != nullptr) return false;
    const std::size_t n = ParameterCount();
    // The hull of where some constraint fails: each inequality's complement
    // contracted; past it, every constraint holds.
    std::vector<Interval> failing(n, rigorous::Empty());
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (const Constraint& c : *constraints_) {
        if (c.lo == c.hi) return false;  // an equation fails almost everywhere
        Parameters& p = ParametersOf(s, n, scratch);
        Interval t(0);
        const Interval complement = c.lo == -infinity ? Interval(c.hi, infinity) : Interval(-infinity, c.lo);
        if (!model::Revise(c.program, p, t, complement, scratch.values)) continue;
        for (std::size_t i = 0; i < n; ++i) failing[i] = Hull(failing[i], p[i]);
    }
    // The cut that frees the widest piece.
    double best = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double width = s[i].hi - s[i].lo;
        if (!(width > 0)) continue;
        if (IsEmpty(failing[i])) return false;  // inside already: nothing to cut
        const double below = failing[i].lo - width * short_of - s[i].lo;
        const double above = s[i].hi - (failing[i].hi + width * short_of);
        if (below / width > std::max(best, least_piece) && below / width < 1 - least_piece) {
            best = below / width;
            side = i;
            at = s[i].lo + below;
        }
        if (above / width > std::max(best, least_piece) && above / width < 1 - least_piece) {
            best = above / width;
            side = i;
            at = s[i].hi - above;
        }
    }
    return best > 0;
}

bool Contract(const Program& program, MeasurementRows measurements, Parameters& p, std::vector<Interval>& times,
              std::vector<Interval>& outputs, PavingObserver* observer, int outliers, int time_pieces, bool relaxed) {
    return rigorous::Contract(ProgramModel(program), measurements, p, times, outputs, observer,
                              rigorous::ContractOptions{outliers, time_pieces, relaxed});
}

bool ProvenInside(const Program& program, MeasurementRows measurements, const Parameters& p,
                  const std::vector<Interval>* times, int outliers) {
    return rigorous::ProvenInside(ProgramModel(program), measurements, p, times, outliers);
}

StopReason Pave(const Program& program, MeasurementRows measurements, const Parameters& initial, double epsilon,
                PavingObserver& observer, const PaveOptions& options) {
    const ProgramModel model(program);
    return rigorous::Pave(model, measurements, initial, epsilon, observer, options);
}

}  // namespace model
