/*
 * Decides whether a request's fields fit together, and translates between the arithmetics and
 * their names. Validate returns the first fault it meets, so the order of its checks settles which
 * message the user sees, and later checks lean on earlier ones. Nothing is corrected or changed on
 * the way.
 */
#include "run/paving_request.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>

#include "floats/float_text.h"

namespace {

std::string Number(double v) {
    return floats::Shortest(v);
}

}  // namespace

// A value outside the table gives an empty string, not null, so the result can be printed as it
// is.
const char* NameOf(Arithmetic arithmetic) {
    for (const ArithmeticName& a : arithmetic_names)
        if (a.arithmetic == arithmetic) return a.name;
    return "";
}

std::optional<Arithmetic> ArithmeticNamed(std::string_view name) {
    for (const ArithmeticName& a : arithmetic_names)
        if (name == a.name) return a.arithmetic;
    return std::nullopt;
}

// hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1, and
// 2000 into 1024.
int CoresHere() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(max_threads))); }

// A model of one's own hides the arithmetic's name, which loses nothing: Validate accepts such a
// model only with the proven one.
const char* EngineNameOf(const PavingRequest& request) {
    return HasOwnModel(request) ? "model" : NameOf(request.arithmetic);
}

std::optional<std::string> Validate(const PavingRequest& r) {
    if (!(std::isfinite(r.epsilon) && r.epsilon > 0))
        return "epsilon " + Number(r.epsilon) + ": a finite number greater than 0 is accepted";
    // Constraints alone describe a set of their own, with no measurements.
    if (r.program == nullptr && r.quantities == nullptr && HasConstraints(r)) {
        // An empty table is right only in this case; the other requests have their rows judged by
        // MeasurementsFault.
        if (!r.rows.empty()) return "--data: no relation gives the data's output y (y = EXPR)";
    } else if (std::optional<std::string> fault = MeasurementsFault(r.rows)) {
        return fault;
    }
    // The sizes must agree before the loop below, which indexes `initial` by the position of the
    // name.
    if (r.names.empty() || r.names.size() > static_cast<std::size_t>(model::max_parameters) ||
        r.names.size() != r.initial.size())
        return "--model: name 1 to " + std::to_string(model::max_parameters) + " parameters with --param NAME=LO,HI";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < r.names.size(); ++i) {
        const rigorous::Interval& x = r.initial[i];
        if (!seen.insert(r.names[i]).second) return "--param " + r.names[i] + ": given twice";
        // Equal bounds pass, which fixes a parameter at one value; NaN and infinite bounds do not.
        if (!(std::isfinite(x.lo) && std::isfinite(x.hi) && x.lo <= x.hi))
            return "--param " + r.names[i] + ": finite LO <= HI is accepted";
    }
    if (!HasOwnModel(r) && r.names != std::vector<std::string>{"p1", "p2"})
        return "--param: the built-in model takes p1 and p2";
    // The program reads its parameters by number: the box must hold them all.
    if (r.program != nullptr && r.program->parameters != r.names)
        return "--model: compiled over other parameters than the box names";
    if (r.quantities != nullptr) {
        // The names are compared in order as well: the same names in another order would give the
        // program the wrong components.
        for (const model::Output& o : r.quantities->outputs)
            if (o.program->parameters != r.names) return "--model: compiled over other parameters than the box names";
        // One row stands for one measured output: a table of 3 rows with 2 outputs measured on
        // each needs 6 here. MeasurementsNoVectorMeets uses one index for both lists.
        if (r.quantities->rows.rows.size() != r.rows.size()) return "--data: the rows are not those of the quantities";
    }
    if (HasConstraints(r))
        for (const model::Constraint& c : *r.constraints)
            if (c.program.parameters != r.names) return "--model: compiled over other parameters than the box names";
    if (HasOwnModel(r) && !IsProven(r)) return "--model: a model of one's own is paved with the proven arithmetic";
    if (!IsProven(r) && r.outliers != 0)
        return "--outliers: only the proven paving (--rigorous) can leave measurements out";
    if (r.outliers > 0 && r.rows.empty()) return "--outliers: only measurements are left out, and there are none";
    // With 10 measurements, 9 may be left out but not 10. A table row that measures several
    // outputs counts once. Zero outliers pass even without measurements, as constraints alone
    // require.
    if (r.outliers < 0 || (r.outliers > 0 && r.outliers >= static_cast<int>(MeasurementsOf(r))))
        return "--outliers " + std::to_string(r.outliers) + ": at most " + std::to_string(MeasurementsOf(r) - 1) +
               ", one fewer than the measurements";
    if (r.time_pieces < 1 || r.time_pieces > max_time_pieces)
        return "--time-pieces: a whole number from 1 to " + std::to_string(max_time_pieces) + " is accepted";
    if (r.threads < 1 || r.threads > max_threads)
        return "--threads: a whole number from 1 to " + std::to_string(max_threads) + " is accepted";
    // Written as a negated comparison so that NaN is refused too; 0 passes and means no limit.
    if (r.max_boxes < 0 || !(r.seconds >= 0)) return "--max-boxes, --timeout: no budget below 0 is accepted";
    if (r.parts > 0 && !IsProven(r))
        return "--split: only the proven paving (--rigorous or --model) is split into parts";
    // The field counts from 0 while the message counts from 1: with 4 parts, 0 to 3 are accepted
    // here. With `parts` at 0 the value of `part` is not looked at.
    if (r.parts < 0 || r.parts > max_parts || (r.parts > 0 && (r.part < 0 || r.part >= r.parts)))
        return "--part: with --split K, a part from 1 to K is accepted";
    return std::nullopt;
}
