/*
 * Holds the storage of the global estimation and the reset that must fill T and Y before a
 * contraction reads them; Tc, Ym, V1 and V2 need none, since each contraction rewrites them.
 */
#include "estimation/state.h"

// Declaration order is construction order.
interval P1Hull;
interval P2Hull;
interval YmHull[11];
interval TcHull[11];
interval Y[11];
interval Ym[11];
interval T[11];
interval Tc[11];
interval V1[11];
interval V2[11];
box P(2, true);

double Epsilon = 0.2;
int RunCount = 0;

void ResetData() {
    // Table row 0 goes to slot 1; slot 0 stays unused.
    for (int i = 1; i <= MeasurementCount; ++i)
        T[i] = interval(MeasurementTable[i - 1].t1, MeasurementTable[i - 1].t2);
    for (int i = 1; i <= MeasurementCount; ++i)
        Y[i] = interval(MeasurementTable[i - 1].y1, MeasurementTable[i - 1].y2);
    P1Hull.empty = true;
    P2Hull.empty = true;
    for (int i = 1; i <= MeasurementCount; ++i) {
        TcHull[i].empty = true;
        YmHull[i].empty = true;
    }
}
