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

}  // namespace model

namespace model {

// Narrows p (its first components, one a parameter) to the hull of every
// measurement's relaxation, with the windows and outputs a contraction
// left. False when no vector of p meets them all.
rigorous::HullVerdict NarrowByRelaxation(const Program& program, std::vector<rigorous::Interval>& p,
                                         const std::vector<rigorous::Interval>& times,
                                         const std::vector<rigorous::Interval>& outputs, RelaxationScratch& scratch);

}  // namespace model

namespace model {

// Appends inequalities that only vectors meeting the measurement satisfy:
// at the time t, the model's planes through the corner (the upper one
// when `upper_corner`) bound it from above and below over the box, so a
// vector that keeps them within Y meets it. None where it is not smooth.
void AppendInnerRows(const Program& program, const std::vector<rigorous::Interval>& p, double t,
                     const rigorous::Interval& y, bool upper_corner, std::vector<rigorous::LinearRow>& rows,
                     RelaxationScratch& scratch);

// A vector of p likely to explain every measurement with the extreme
// value of component `i` (its maximum when `maximum`): the optimum of the
// measurements' inner rows, at the middle of each window as a contraction
// left it. A guess, to be proven; nothing when the rows hold no vector.
std::vector<double> InnerExtreme(const Program& program, MeasurementRows measurements,
                                 const std::vector<rigorous::Interval>& p, const std::vector<rigorous::Interval>& times,
                                 std::size_t i, bool maximum, RelaxationScratch& scratch);

}  // namespace model
