#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "floats/float_bits.h"

// Outward rounding without touching the rounding mode: a bound computed to
// nearest is moved one double further out with bit arithmetic. For +, -, *
// and / the nearest double is within half an ulp of the exact value, so one
// step out encloses it; the elementary functions (floats/elementary.h) are
// within one ulp, and take two.
namespace rigorous {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The next double above x; +inf stays, -inf becomes -DBL_MAX.
inline double NextUp(double x) {
    if (std::isnan(x) || x == infinity) return x;
    if (x == 0) return std::numeric_limits<double>::denorm_min();
    const std::uint64_t bits = BitsOf(x);
    return DoubleOf(x > 0 ? bits + 1 : bits - 1);
}

inline double NextDown(double x) { return -NextUp(-x); }

// Exact zeros (a product with a zero factor) need no widening.
inline double Up(double x) { return x == 0 ? x : NextUp(x); }
inline double Down(double x) { return x == 0 ? x : NextDown(x); }
inline double Up2(double x) { return NextUp(NextUp(x)); }
inline double Down2(double x) { return NextDown(NextDown(x)); }

}  // namespace rigorous
