#pragma once

#include "model/program.h"
#include "rigorous/interval.h"

// Every operation of a program in the outward-rounded interval type: a
// forward enclosure, and a backward projection that narrows the operands
// to the values that can give a result in the narrowed result. Both remove
// nothing that the exact operation allows, whatever the rounding.
namespace model {

using rigorous::Interval;

// op applied to a (and b for the two-operand ones).
Interval Forward(const Node& node, const Interval& a, const Interval& b);

// Narrows a (and b) to what can give a value in z. False when nothing can:
// the operands are then empty. An operand marked fixed (a constant) is
// left as it is: only the other is narrowed.
bool Backward(const Node& node, const Interval& z, Interval& a, Interval& b, bool a_fixed = false,
              bool b_fixed = false);

// atan and tanh narrow backward by their inverses, rounded outward; sin,
// cos and tan by cutting off, from each end, what their proven forward
// enclosure shows out of reach, and atan2 so each operand in turn. tan
// over an interval that may hold a pole is the whole line; atan2 is the
// angle in (-pi, pi] of the real point (0 having no sign), the whole
// [-pi, pi] over a box that crosses the negative x axis, that of the
// quadrants a box reaches about the origin when it holds it, and nothing
// at the origin alone. min and max are exact. a^b for any b (Op::powr) is
// e^(b·ln a) over the a > 0 of a, and narrows by ln z = b·ln a.
//
// x^n for a whole n, rounded outward; x^0 is 1, and a negative n divides.
Interval Power(const Interval& x, int n);
Interval Sqrt(const Interval& x);
Interval Abs(const Interval& x);

}  // namespace model
