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

struct Relations {
    std::shared_ptr<const Program> output;  // y(t); null when there is none
    std::vector<Constraint> constraints;
};

// Where a relation is wrong: which one (from 0) and why, with its column.
struct RelationError {
    std::size_t relation = 0;
    CompileError error;
};

// Compiles each text as a relation over the parameters, the data's inputs
// (t) and the outputs that the data measure (y). False with `error` set: a
// second relation sign, an output that is not the data's or is given twice,
// a constraint that uses an input, or what the compiler finds in a side.
bool CompileRelations(const std::vector<std::string>& texts, const std::vector<std::string>& parameters,
                      Relations& relations, RelationError& error);

// The lines of a model that hold a relation, blank ones and `#` comments
// left out, each with its number (from 1).
struct RelationLine {
    int number;
    std::string text;
    friend bool operator==(const RelationLine&, const RelationLine&) = default;
};
std::vector<RelationLine> RelationLines(const std::string& text);

}  // namespace model
