#include "estimation/algo.h"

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

PavingCounts Counts;

namespace {

struct Measurement {
    double t1, t2, y1, y2;
};

constexpr Measurement measurements[MeasurementCount] = {
    {0, 1, 7, 12},    {1, 7, 0, 2},     {1, 7, 6, 7},     {3, 4, -1, 3},    {5, 7, -9, -3},
    {8, 10, -5, -1},  {12, 14, -4, 3},  {16, 18, -3, 1},  {20, 22, -3, 1},  {24, 26, -2, 2},
};

}  // namespace

void ResetData() {
    for (int i = 1; i <= MeasurementCount; ++i)
        T[i] = interval(measurements[i - 1].t1, measurements[i - 1].t2);
    for (int i = 1; i <= MeasurementCount; ++i)
        Y[i] = interval(measurements[i - 1].y1, measurements[i - 1].y2);
    P1Hull.empty = true;
    P2Hull.empty = true;
    for (int i = 1; i <= MeasurementCount; ++i) {
        TcHull[i].empty = true;
        YmHull[i].empty = true;
    }
}
