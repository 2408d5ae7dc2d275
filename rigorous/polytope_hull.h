#pragma once

#include <vector>

#include "rigorous/interval.h"

// The box narrowed to the hull of a polytope: the vectors of the box that
// satisfy linear inequalities a·x ≤ b. Each bound is the optimum of a
// linear programme, solved in floating point and then certified: its dual
// multipliers, whatever their error, give a bound that holds for every
// vector of the polytope when evaluated in the outward-rounded arithmetic.
// An empty polytope is certified the same way, by a Farkas combination.
namespace rigorous {

struct LinearRow {
    std::vector<double> a;  // one a component of the box
    double b;
};

// Σ a_k·x_k, rounded outward.
Interval Dot(const std::vector<double>& a, const std::vector<Interval>& x);
// The coefficients of the opposite inequality's side: -a.
std::vector<double> Negated(std::vector<double> a);

enum class HullVerdict { empty, narrowed, unchanged };

// Narrows x, minimising and maximising each component in turn. A
// programme the solver cannot finish, or fails in, narrows nothing more.
// Rows may hold any numbers: where some are past the solver's range, each
// row is rescaled by a power of two and those it cannot take are left
// out, which only loosens. Thread-safe: each thread keeps a solver of its
// own.
HullVerdict NarrowToPolytope(std::vector<Interval>& x, const std::vector<LinearRow>& rows);

// A vector of x that minimises c·x under the rows, as the solver finds it
// (not certified: a guess to be checked), or nothing when it finds none.
std::vector<double> Minimiser(const std::vector<double>& c, const std::vector<Interval>& x,
                              const std::vector<LinearRow>& rows);

// The lower bound that multipliers λ ≥ 0 of the rows prove for c·x over the
// vectors of x that satisfy them: min over x of (c + Aᵀλ)·x − λ·b, outward
// rounded. Negative multipliers count as 0.
double CertifiedLowerBound(const std::vector<double>& c, const std::vector<LinearRow>& rows,
                           const std::vector<double>& multipliers, const std::vector<Interval>& x);

}  // namespace rigorous
