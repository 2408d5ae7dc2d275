#pragma once

#include <vector>

#include "paving/budget.h"
#include "paving/across.h"
#include "paving/depth_first.h"
#include "paving/events.h"
#include "paving/measurements.h"
#include "model/program.h"
#include "model/output_rows.h"
#include "model/relations.h"
#include "model/proven_ops.h"
#include "rigorous/proven_engine.h"
#include "rigorous/ranges.h"

// A model compiled from text, paved with the proven arithmetic: the same
// events, the same depth-first rule and the same guarantees as the built-in
// proven paving, for any number of parameters.
namespace model {

using Parameters = std::vector<Interval>;  // one interval per parameter

// One measurement's constraint y(p, t) in Y with t in T, by one forward and
// one backward sweep over the program: narrows p and t to the values that
// can meet it. False when none can. `values` is scratch, one a node.
// `inputs`: the row's inputs other than t, by number (none when the
// program reads none).
bool Revise(const Program& program, Parameters& p, Interval& t, const Interval& y, std::vector<Interval>& values,
            const Interval* inputs = nullptr);

// The model over the whole box at the time t, or over all the times of an
// interval, rounded outward.
Interval ModelOver(const Program& program, const Parameters& p, double t, std::vector<Interval>& values);
Interval ModelOver(const Program& program, const Parameters& p, const Interval& t, std::vector<Interval>& values,
                   const Interval* inputs = nullptr);

// Contracts p against every measurement to a fixed point, each time window
// taken in pieces (as the built-in proven contractor does), and leaves in
// `times` and `outputs` what each measurement's window and predicted
// outputs come to. Tells the observer at every pass. False when p holds no
// vector that explains all the measurements but `outliers` of them: then
// the q-relaxed intersection of the measurements' own contractions, and the
// hull over every way of leaving `outliers` out while there are at most 64.
// `time_pieces`: 1 is the classic forward-backward revise over each whole
// window; more pieces converge on the solutions, each piece a revise.
// A window is cut into fewer pieces where the box alone spreads the
// outputs far more than the window does. `relaxed`: where the revisions
// stall, the measurements' linear relaxations (model/linear_relaxation.h)
// cut the box together, every measurement met (not with outliers); strong
// where many parameters enter linearly, but dearer than it saves when the
// boxes are paved down to a precision anyway.
inline constexpr int default_time_pieces = 16;
bool Contract(const Program& program, MeasurementRows measurements, Parameters& p, std::vector<Interval>& times,
              std::vector<Interval>& outputs, PavingObserver* observer, int outliers = 0,
              int time_pieces = default_time_pieces, bool relaxed = false);

// Every vector of p explains every measurement but `outliers` of them: for
// each, one time of its window (as narrowed, when given) puts the model
// over the whole box inside the output interval.
bool ProvenInside(const Program& program, MeasurementRows measurements, const Parameters& p,
                  const std::vector<Interval>* times, int outliers = 0);

// A compiled program behind the proven engine's seam
// (rigorous/proven_model.h): one sweep forward and back over its nodes a
// row, its nodes of the parameters alone kept beside them while every row
// is met, rows the model over the whole box already meets passed over, a
// window's pieces as its spread needs from three parameters on, and the
// rows' linear relaxations.
//
// With constraints (model/relations.h), each is met on every box; with
// constraints alone (no output, so no rows), the set they describe is
// paved.
class ProgramModel final : public rigorous::ProvenModel {
public:
    explicit ProgramModel(const Program& program) : program_(&program) {}
    // `output` may be null when there are constraints; both outlive the model.
    ProgramModel(const Program* output, const std::vector<Constraint>& constraints)
        : program_(output), constraints_(&constraints) {}
    // Several outputs over named inputs, each row of `rows` a measured
    // output (model/output_rows.h); all outlive the model.
    ProgramModel(const std::vector<Output>& outputs, const OutputRows& rows, const std::vector<Constraint>& constraints);

    std::size_t ParameterCount() const override;
    std::size_t KeptCount(int outliers) const override;
    bool Revise(rigorous::State& s, std::size_t row, Interval& t, Interval& y,
                rigorous::ModelScratch& scratch) const override;
    Interval Enclose(const rigorous::State& s, std::size_t row, const Interval& t, rigorous::ModelScratch& scratch,
                     Inputs inputs) const override;
    bool HasInputs() const override;
    bool Meets(std::size_t row, const Interval& predicted, const Interval& measured) const override;
    std::size_t MeasurementEnd(std::size_t row) const override;
    std::size_t WidestMeasurement() const override;
    bool NumbersRows() const override { return rows_ != nullptr; }
    bool PassesOverMetRows() const override { return true; }
    bool AdaptivePieces() const override;
    double Creep() const override;
    rigorous::HullVerdict Relax(rigorous::State& v, const std::vector<Interval>& times,
                                const std::vector<Interval>& outputs) const override;
    std::size_t ConstraintCount() const override { return constraints_ == nullptr ? 0 : constraints_->size(); }
    bool ReviseConstraint(rigorous::State& s, std::size_t c, rigorous::ModelScratch& scratch) const override;
    bool ConstraintHolds(const rigorous::State& p, std::size_t c, rigorous::ModelScratch& scratch) const override;
    bool Cut(const rigorous::State& p, std::size_t& side, double& at, rigorous::ModelScratch& scratch) const override;

private:
    const Program& OutputOf(std::size_t row) const;
    const Interval* InputsOf(const rigorous::State& s, std::size_t row, const Interval& t, Inputs inputs,
                             rigorous::ModelScratch& scratch) const;
    // What the row's output must reach: its measurement, or for an angle
    // the copies of it a whole number of turns away that the outputs over
    // the state may reach.
    Interval Target(std::size_t row, const Interval& measured, const rigorous::State& s, const Interval& t,
                    const Interval* inputs, rigorous::ModelScratch& scratch) const;
    // A row of a measurement of several outputs: the others of its
    // measurement narrow the time and the inputs it is revised with.
    bool ReviseTogether(rigorous::State& s, std::size_t row, Interval& t, const Interval& y,
                        rigorous::ModelScratch& scratch) const;
    // One row revised over inputs shared by its measurement (none when
    // empty), which it narrows in turn. False when nothing is left.
    bool ReviseShared(rigorous::State& s, std::size_t row, const Interval& measured, Interval& t,
                      std::vector<Interval>& shared, rigorous::ModelScratch& scratch) const;
    // The first row of the measurement that `row` is of.
    std::size_t MeasurementBegin(std::size_t row) const;

    const Program* program_;               // the first output's; null when there is none
    std::vector<const Program*> outputs_;  // with rows_, by output
    const OutputRows* rows_ = nullptr;     // null: every row is of program_ over t alone
    const std::vector<Constraint>* constraints_ = nullptr;
};

// How a model is paved beyond its box and precision.
using PaveOptions = rigorous::PaveOptions;

// Paves p depth-first, lower half first, bisecting the widest parameter,
// with the events of every engine: Rejected, Inside, Bisected, Accepted
// (narrow, unsplittable at machine resolution, or unexamined when the
// budget is spent). On many threads the events come in the same order
// (see paving/depth_first.h); only a budget's stopping point can differ.
StopReason Pave(const Program& program, MeasurementRows measurements, const Parameters& initial, double epsilon,
                PavingObserver& observer, const PaveOptions& options = {});

// The box in the events' vocabulary: one component a parameter.
box ToBox(const Parameters& p);

}  // namespace model
