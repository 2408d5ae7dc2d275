#pragma once

// Whether a parameter vector explains the measurements, decided in 200-bit
// interval arithmetic, independently of the paving under test.

struct ParameterPoint {
    double p1;
    double p2;
};

// Some sampled time of measurement i (0-based) gives an output that MPFI
// proves within the measured interval.
bool MeasurementMet(const ParameterPoint& p, int i);

// Every measurement is met.
bool Consistent(const ParameterPoint& p);

// Some measurement is proven out of reach: over sub-intervals covering its
// time interval, the enclosures of the output all miss the measured one.
bool ProvenInconsistent(const ParameterPoint& p);
