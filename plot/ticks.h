#pragma once

#include <string>
#include <vector>

// Round values for the ticks of an axis.

// Round values within [lo, hi] a step of 1, 2 or 5 times a power of ten
// apart, about six of them (`count`, about, when given).
std::vector<double> Ticks(double lo, double hi, double& step, int count = 6);

// A tick's number with as many decimals as the step needs, '.' whatever the
// locale: 0.25 with step 0.05 gives "0.25", -2 with step 1 gives "-2".
std::string TickLabel(double value, double step);
