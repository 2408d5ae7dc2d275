/*
 * Chooses round tick positions for an axis and prints their labels with decimals to match the
 * step.
 */
#include "plot/ticks.h"

#include <algorithm>
#include <cmath>

#include "floats/float_text.h"

std::vector<double> Ticks(double lo, double hi, double& step, int count) {
    const double raw = (hi - lo) / std::max(1, count);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    step = magnitude;
    // Takes the first step not below the raw one: 0 to 10 with count 6 gives 1.67, so 2.
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw) break;
    }
    std::vector<double> ticks;
    // A range that is empty, reversed or infinite ends here without ticks.
    if (!std::isfinite(step) || !(step > 0)) return ticks;
    // Multiplying k by the step keeps rounding errors from adding up.
    for (double k = std::ceil(lo / step); k * step <= hi && ticks.size() < 50; k += 1) ticks.push_back(k * step);
    return ticks;
}

std::string TickLabel(double value, double step) {
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 30);
    if (std::fabs(value) < step * 1e-6) value = 0;  // no "-0" and no 1e-17
    return floats::Printed(value, 'f', decimals);
}
