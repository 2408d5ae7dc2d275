#pragma once

#include <optional>
#include <span>
#include <string>

// The ten measurements, row i for measurement i + 1: the time interval
// [t1, t2] and the output interval [y1, y2]. All bounds are whole numbers.
struct MeasurementRow {
    double t1, t2, y1, y2;
};

constexpr int MeasurementCount = 10;

constexpr MeasurementRow MeasurementTable[MeasurementCount] = {
    {0, 1, 7, 12},   {1, 7, 0, 2},    {1, 7, 6, 7},    {3, 4, -1, 3},   {5, 7, -9, -3},
    {8, 10, -5, -1}, {12, 14, -4, 3}, {16, 18, -3, 1}, {20, 22, -3, 1}, {24, 26, -2, 2},
};

// A table of measurements of any length, in the order given.
using MeasurementRows = std::span<const MeasurementRow>;

inline MeasurementRows BuiltInMeasurements() { return MeasurementTable; }

// What every table is, whichever door it comes in by (a CSV file, an
// array, the explorer's cells, the page): 1 to max_measurements rows, each
// bound finite and each lower bound at most its upper one.
inline constexpr long max_measurements = 1000000;

// What is wrong with one measurement, in the words every reader says it
// ("t_hi nan is not finite", "y_lo 3 is above y_hi 2"); nothing when it
// can be paved.
std::optional<std::string> MeasurementFault(const MeasurementRow& m);

// What is wrong with a table: "no measurements", "more than 1000000
// measurements", or "row N: " (counted from 1) and the first faulty
// measurement's fault; nothing when it can be paved.
std::optional<std::string> MeasurementsFault(MeasurementRows rows);

// The initial box of the built-in problem: p1 and p2 each in [-1000, 1000].
inline constexpr double initial_bound = 1000;
