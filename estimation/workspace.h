#pragma once

#include <vector>

#include "paving/measurements.h"
#include "interval/interval.h"

// The arrays a contraction reads and writes, numbered from 1 to `count` as
// the global state's are: the global state itself for the built-in table,
// a DataSet's for any other. One contractor serves both.
struct Workspace {
    int count;
    const interval* T;  // measured times
    const interval* Y;  // measured outputs
    interval* Tc;       // times narrowed by the contractor
    interval* Ym;       // model outputs narrowed to Y
    interval* V1;       // first model term
    interval* V2;       // second model term
};

// The global state's arrays and the built-in table's ten measurements.
Workspace GlobalWorkspace();

// A table of any length with arrays of its own, numbered from 1, and the
// per-measurement hulls of the accepted boxes: the global state's
// counterpart for measurements read from a file.
class DataSet {
public:
    explicit DataSet(std::vector<MeasurementRow> rows);

    int Count() const { return static_cast<int>(rows_.size()); }
    MeasurementRows Rows() const { return rows_; }
    Workspace Work();

    // As ResetData does for the global state: writes the measurements and
    // empties the hulls.
    void Reset();

    std::vector<interval> T, Y, Tc, Ym, V1, V2;
    std::vector<interval> TcHull, YmHull;

private:
    std::vector<MeasurementRow> rows_;
};
