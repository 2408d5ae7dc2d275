#pragma once

#include <vector>

#include "model/gradient.h"
#include "model/program.h"
#include "paving/measurements.h"
#include "rigorous/polytope_hull.h"

// A measurement's constraint, y(p, t) in Y for some t in T, relaxed to
// linear inequalities over a box: by the mean-value form taken at two
// opposite corners, y(p, t) lies for every t of T between two planes
// through each corner, so a vector that explains the measurement keeps
// the lower plane under Y's top and the upper plane over its bottom.
namespace model {

struct RelaxationScratch {
    TangentScratch tangent;
    std::vector<rigorous::Interval> values, corner;
};

// Appends to `rows` the inequalities the vectors of p that meet the
// measurement satisfy; none where the model is not smooth over the box,
// and none that every vector of the box already satisfies.
void AppendRelaxation(const Program& program, const std::vector<rigorous::Interval>& p, const rigorous::Interval& t,
                      const rigorous::Interval& y, std::vector<rigorous::LinearRow>& rows, RelaxationScratch& scratch);

// Narrows p (its first components, one a parameter) to the hull of every
// measurement's relaxation, with the windows and outputs a contraction
// left. False when no vector of p meets them all.
rigorous::HullVerdict NarrowByRelaxation(const Program& program, std::vector<rigorous::Interval>& p,
                                         const std::vector<rigorous::Interval>& times,
                                         const std::vector<rigorous::Interval>& outputs, RelaxationScratch& scratch);

// The component whose side, times the spread of the model's slope along
// it, summed over the measurements, is the largest: the split that makes
// the relaxations most exact. p.size() when the model is not smooth.
std::size_t LeastLinearComponent(const Program& program, MeasurementRows measurements,
                                 const std::vector<rigorous::Interval>& p, RelaxationScratch& scratch);

}  // namespace model
