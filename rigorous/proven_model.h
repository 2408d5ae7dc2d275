#pragma once

#include <cstddef>
#include <vector>

#include "rigorous/interval.h"
#include "rigorous/polytope_hull.h"

// The seam between the proven engine and a model. The engine contracts a
// box against rows of measurements to a fixed point, leaves rows out as
// outliers, proves boxes inside and paves, once for every model; a model
// says only what one row asks of a box.
//
// A contraction's state is the parameters, then what the model keeps
// beside them from one row and one pass to the next (the built-in model's
// p1 - p2, a compiled program's nodes of the parameters alone): these
// narrow for every row what each row says of them.
namespace rigorous {

using State = std::vector<Interval>;

// What a model's steps reuse from one call to the next, so that none
// allocates: one a thread.
struct ModelScratch {
    std::vector<Interval> values;
    std::vector<Interval> parameters;  // the state's parameters alone
    std::vector<Interval> inputs;      // a row's inputs as a model takes them
    std::vector<Interval> ends;        // and at the ends of their intervals
};

class ProvenModel {
public:
    virtual ~ProvenModel() = default;

    virtual std::size_t ParameterCount() const = 0;
    // Slots kept beside the parameters, each starting as the whole line;
    // `outliers` above 0 when rows may be left out.
    virtual std::size_t KeptCount(int outliers) const = 0;
    // Ties the kept slots to the parameters, both ways. False when a slot
    // is left empty.
    virtual bool Link(State&) const { return true; }

    // One row (numbered from 0 in the rows the engine is given) from a
    // time window t: narrows the state and t to what can still meet the
    // measured outputs y, and leaves in y what it predicts within them when
    // PredictsOutputs (else y is left as measured). False when nothing can.
    virtual bool Revise(State& s, std::size_t row, Interval& t, Interval& y, ModelScratch& scratch) const = 0;
    virtual bool PredictsOutputs() const { return false; }
    // The row's outputs over the whole state at every time of t, rounded
    // outward; the row's other inputs all over their intervals, or one
    // value of each for every vector (a witness of the inside), aimed at
    // what still meets the row's measurement at the state's midpoint, the
    // same for every row of one measurement.
    enum class Inputs { whole, aimed };
    virtual Interval Enclose(const State& s, std::size_t row, const Interval& t, ModelScratch& scratch,
                             Inputs inputs) const = 0;
    // Whether a row has inputs other than its time window.
    virtual bool HasInputs() const { return false; }
    // Whether outputs enclosed as `predicted` all meet the row's measured
    // ones: within them (an angle's, within them or a whole number of
    // turns from them).
    virtual bool Meets(std::size_t /*row*/, const Interval& predicted, const Interval& measured) const {
        return !IsEmpty(predicted) && IsSubset(predicted, measured);
    }

    // A measurement of several outputs is as many rows, one after the
    // other, that share its time window: the row after the last of the
    // measurement that `row` belongs to, and the most rows one measurement
    // makes. The inside proof needs one time that meets them all, and an
    // outlier leaves all of them out.
    virtual std::size_t MeasurementEnd(std::size_t row) const { return row + 1; }
    virtual std::size_t WidestMeasurement() const { return 1; }
    // Whether a row's number says more than its bounds do (which output it
    // measures, its inputs): the engine then never renumbers the rows.
    virtual bool NumbersRows() const { return false; }

    // How the engine treats its rows: whether a row that the model over
    // the whole box and window already meets is passed over, and whether
    // each window takes only as many pieces as its own spread of outputs
    // needs; the part of the widest side below which a pass is taken as
    // creeping and the box bisected instead (0: only the absolute
    // tolerance).
    virtual bool PassesOverMetRows() const { return false; }
    virtual bool AdaptivePieces() const { return false; }
    virtual double Creep() const { return 0; }

    // Relations of the parameters alone that every vector of a solution
    // meets, never left out as outliers. Revising one narrows the state's
    // parameters to what can still meet it (false when nothing can);
    // holding, every vector of the parameters p meets it.
    virtual std::size_t ConstraintCount() const { return 0; }
    virtual bool ReviseConstraint(State&, std::size_t /*c*/, ModelScratch&) const { return true; }
    virtual bool ConstraintHolds(const State& /*p*/, std::size_t /*c*/, ModelScratch&) const { return true; }

    // Where a box the engine cannot decide is best cut in two: a side and a
    // point within it such that one piece is likely proven inside at once
    // (the complement of the constraints contracted away from it); false:
    // the midpoint of the widest side. Only where the pieces go, never what
    // is proven: each piece is contracted and proven as any box.
    virtual bool Cut(const State& /*p*/, std::size_t& /*side*/, double& /*at*/, ModelScratch&) const { return false; }

    // The rows' linear relaxations together, where the model has them:
    // narrows the state (times and outputs as the revisions left them).
    virtual HullVerdict Relax(State&, const std::vector<Interval>& /*times*/,
                              const std::vector<Interval>& /*outputs*/) const {
        return HullVerdict::unchanged;
    }
};

}  // namespace rigorous
