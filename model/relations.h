#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/program.h"

// A model as the relations a user writes, one a text: an output
// `y = EXPR` (or EXPR alone, as y), or a constraint between the
// parameters alone, `EXPR = EXPR`, `EXPR <= EXPR` or `EXPR >= EXPR`, that
// every solution meets.
namespace model {

// A constraint held as `left - right` within [lo, hi]: [-inf, 0] for <=,
// [0, 0] for =, [0, inf] for >=. The difference is the constraint exactly:
// each side enclosed and their difference rounded outward lose nothing.
struct Constraint {
    std::string text;  // as written
    Program program;   // left - right, over the parameters
    double lo = 0, hi = 0;
};

// An output: a quantity of the data that EXPR over the row's inputs must
// reach.
struct Output {
    std::string name;
    std::shared_ptr<const Program> program;
};

struct Relations {
    std::vector<Output> outputs;      // in the order written; none when there are only constraints
    std::vector<std::string> inputs;  // the data's quantities that are not outputs, in the data's order
    std::string cut = "t";            // the input whose windows are cut into pieces; empty: none
    std::vector<Constraint> constraints;

    // The one output's program; null when there is none or several.
    const Program* OnlyOutput() const { return outputs.size() == 1 ? outputs[0].program.get() : nullptr; }
};

// Where a relation is wrong: which one (from 0) and why, with its column.
struct RelationError {
    std::size_t relation = 0;
    CompileError error;
};

// Compiles each text as a relation over the parameters and the data's
// quantities (`quantities`; t and y when not given): those that a relation
// `NAME = EXPR` gives are outputs (EXPR alone gives y), the others inputs
// that the expressions read. False with `error` set: a second relation
// sign, an output that is not the data's or is given twice, a constraint
// that uses an input, or what the compiler finds in a side.
// `cut`: the input whose windows the engine cuts into pieces (t, unless
// t is to hold all over its window: then none).
bool CompileRelations(const std::vector<std::string>& texts, const std::vector<std::string>& parameters,
                      const std::vector<std::string>& quantities, Relations& relations, RelationError& error,
                      const std::string& cut = "t");
bool CompileRelations(const std::vector<std::string>& texts, const std::vector<std::string>& parameters,
                      Relations& relations, RelationError& error);

// The quantities that no relation reads or gives, t left aside (a model
// need not depend on the time): each a typo, or data the model forgets.
std::vector<std::string> UnusedQuantities(const Relations& relations);

// The lines of a model that hold a relation, blank ones and `#` comments
// left out, each with its number (from 1).
struct RelationLine {
    int number;
    std::string text;
    friend bool operator==(const RelationLine&, const RelationLine&) = default;
};
std::vector<RelationLine> RelationLines(const std::string& text);

}  // namespace model
