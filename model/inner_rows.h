#pragma once

#include <vector>

#include "model/linear_relaxation.h"
#include "model/program.h"
#include "paving/measurements.h"

// The other side of the relaxations: linear inequalities that only
// vectors meeting a measurement satisfy, at one time of its window. Their
// optimum is a guess at a vector that explains every measurement with a
// parameter at its extreme, which the range search then proves.
namespace model {

// Appends inequalities that only vectors meeting the measurement satisfy:
// at the time t, the model's planes through the corner (the upper one
// when `upper_corner`) bound it from above and below over the box, so a
// vector that keeps them within Y meets it. None where it is not smooth.
void AppendInnerRows(const Program& program, const std::vector<rigorous::Interval>& p, double t,
                     const rigorous::Interval& y, bool upper_corner, std::vector<rigorous::LinearRow>& rows,
                     RelaxationScratch& scratch);

// A vector likely to explain every measurement with the extreme value of
// component `i` (its maximum when `maximum`): the optimum of the
// measurements' inner rows over the box p, each window at the one of its
// 17 evenly spaced times where the model at the box's middle comes closest
// to the middle of the outputs. A guess, to be proven at those times (as
// ProvenInside tries them); nothing when the rows hold no vector.
std::vector<double> InnerExtreme(const Program& program, MeasurementRows measurements,
                                 const std::vector<rigorous::Interval>& p, std::size_t i, bool maximum,
                                 RelaxationScratch& scratch);

}  // namespace model
