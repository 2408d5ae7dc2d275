#pragma once

// Evaluation in 200-bit binary floating point (MPFR) and interval
// arithmetic (MPFI), the reference the proven arithmetic is held to.

#include <mpfi.h>
#include <mpfr.h>

#include "rigorous/interval.h"

constexpr mpfr_prec_t reference_bits = 200;

struct Real {
    mpfr_t v;
    Real() { mpfr_init2(v, reference_bits); }
    explicit Real(double d) : Real() { mpfr_set_d(v, d, MPFR_RNDN); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    ~Real() { mpfr_clear(v); }
};

struct RealInterval {
    mpfi_t v;
    RealInterval() { mpfi_init2(v, reference_bits); }
    RealInterval(double a, double b) : RealInterval() { mpfi_interv_d(v, a, b); }
    RealInterval(const RealInterval&) = delete;
    RealInterval& operator=(const RealInterval&) = delete;
    ~RealInterval() { mpfi_clear(v); }
};

// The exact value lies in the proven interval.
inline bool Encloses(const rigorous::Interval& x, const Real& exact) {
    return mpfr_cmp_d(exact.v, x.lo) >= 0 && mpfr_cmp_d(exact.v, x.hi) <= 0;
}

// An enclosure at 200 bits lies in the proven interval.
inline bool Encloses(const rigorous::Interval& x, const RealInterval& reference) {
    Real lo, hi;
    mpfi_get_left(lo.v, reference.v);
    mpfi_get_right(hi.v, reference.v);
    return mpfr_cmp_d(lo.v, x.lo) >= 0 && mpfr_cmp_d(hi.v, x.hi) <= 0;
}
