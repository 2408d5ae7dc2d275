#pragma once

// Whether a parameter vector explains the measurements, decided in 200-bit
// interval arithmetic, independently of the paving under test. Without
// measurements given, those of the built-in table.

#include "paving/measurements.h"

struct ParameterPoint {
    double p1;
    double p2;
};

// Some sampled time of measurement m gives an output that MPFI proves
// within the measured interval.
bool MeasurementMet(const ParameterPoint& p, const MeasurementRow& m);
inline bool MeasurementMet(const ParameterPoint& p, int i) { return MeasurementMet(p, MeasurementTable[i]); }

// Every measurement is met.
bool Consistent(const ParameterPoint& p, MeasurementRows measurements = BuiltInMeasurements());

// Some measurement is proven out of reach: over sub-intervals covering its
// time interval, the enclosures of the output all miss the measured one.
bool ProvenInconsistent(const ParameterPoint& p, MeasurementRows measurements = BuiltInMeasurements());
