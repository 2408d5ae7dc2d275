#pragma once

#include "model/program.h"

// Forms of a model exactly equal to the written one that stay finite where
// it overflows. A sum of exponential terms, a·e^u + b·e^v + r, is the whole
// line wherever e^u and e^v both overflow, though y(t) is bounded there;
// factored by each of its exponentials in turn,
//   e^u·(a + b·e^(v−u)) + r   and   e^v·(a·e^(u−v) + b) + r,
// it says how u and v must stand to each other for y(t) to be bounded, and
// the contractor can cut those regions (model_paver.cpp). When u and v are
// both a coefficient times t, v − u is written (B − A)·t, so that the
// difference of the coefficients is one node. Each form is the written
// model in exact arithmetic; evaluated outward like any program, each one
// encloses y(t).
namespace model {

// Appends the factored forms of the program's result to its nodes and
// their roots to `program.forms`, after the `program.written` nodes of the
// written form; nothing when the result is not a sum with at least two
// exponential terms. False, the forms unfinished, when they would take the
// program past max_nodes.
bool AddEquivalentForms(Program& program);

}  // namespace model
