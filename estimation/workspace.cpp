/*
 * Lends the contractor bare pointers to either set of arrays; those from a DataSet hold only while
 * it lives and its vectors keep their size.
 */
#include "estimation/workspace.h"

#include "estimation/state.h"

Workspace GlobalWorkspace() { return {MeasurementCount, T, Y, Tc, Ym, V1, V2}; }

DataSet::DataSet(std::vector<MeasurementRow> rows) : rows_(std::move(rows)) {
    // Slot 0 is unused, so ten rows take eleven slots.
    const std::size_t slots = rows_.size() + 1;
    for (std::vector<interval>* array : {&T, &Y, &Tc, &Ym, &V1, &V2, &TcHull, &YmHull}) array->resize(slots);
}

Workspace DataSet::Work() { return {Count(), T.data(), Y.data(), Tc.data(), Ym.data(), V1.data(), V2.data()}; }

// Needed before the first contraction: the constructor only sizes T and Y.
void DataSet::Reset() {
    for (int i = 1; i <= Count(); ++i) {
        T[i] = interval(rows_[i - 1].t1, rows_[i - 1].t2);
        Y[i] = interval(rows_[i - 1].y1, rows_[i - 1].y2);
        TcHull[i].empty = true;
        YmHull[i].empty = true;
    }
}
