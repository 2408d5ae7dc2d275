#pragma once

#include <QString>

#include <algorithm>
#include <cmath>
#include <thread>

#include "io/measurement_csv.h"
#include "rigorous/interval.h"

// What the explorer window's files share: the precision's scale, numbers
// as the window writes them, and the threads it paves on.
namespace explorer {

// The precisions the window offers, and its slider's steps over them, on a
// logarithmic scale.
inline constexpr double coarsest = 0.5, finest = 1e-5;
inline constexpr int slider_steps = 1000;

inline int SliderOf(double epsilon) {
    return static_cast<int>(std::lround(std::log(coarsest / epsilon) / std::log(coarsest / finest) * slider_steps));
}

inline double EpsilonOf(int slider) {
    return coarsest * std::pow(finest / coarsest, static_cast<double>(slider) / slider_steps);
}

// The shortest decimal that reads back as v: the numbers of the data files.
inline QString Number(double v) { return QString::fromStdString(ShortestDecimal(v)); }

// Every core but one, which the window keeps (one when the count is unknown).
inline int Threads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1); }

}  // namespace explorer
