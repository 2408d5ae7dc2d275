#pragma once

#include <vector>

#include "model/program.h"
#include "rigorous/interval.h"

// The model and its partial derivatives in the parameters, by forward-mode
// automatic differentiation in the outward-rounded arithmetic: over a box
// and a time interval, the gradient holds ∂y/∂p at every vector and time
// of them. What the mean-value form and the linear relaxations stand on.
namespace model {

struct Tangent {
    rigorous::Interval value;                 // y(p, t)
    std::vector<rigorous::Interval> gradient;  // one a parameter
    // The gradient is finite, and every operation is smooth over the box
    // (or, for abs, Lipschitz with the slope it gives): so for every t,
    // y(q, t) - y(c, t) lies in gradient · (q - c) for any two vectors of
    // the box. False where a root, a logarithm or a divisor reaches 0.
    bool smooth = false;
};

// Scratch reused from one call to the next, so that none allocates.
struct TangentScratch {
    std::vector<rigorous::Interval> values, slopes;  // slopes: node by node, a row each
    std::vector<std::uint8_t> moves;                 // the node depends on a parameter
};

// The written form of the program over p and t.
Tangent TangentOver(const Program& program, const std::vector<rigorous::Interval>& p, const rigorous::Interval& t,
                    TangentScratch& scratch);

}  // namespace model
