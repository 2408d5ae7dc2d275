#pragma once

// The elementary functions of the proven arithmetic and of the models'
// point values, from +, -, ×, ÷ and integer bit operations alone, in an
// order fixed by the source: IEEE 754 rounds those correctly on every
// platform, so that each function gives the same bits natively and in
// WebAssembly, whatever the C library's own functions give there.
//
// Each is within one ulp of the exact value f(x), the ulp being the
// spacing of the doubles at |f(x)| (2^-1074 below the normal range):
// |F(x) - f(x)| < ulp(f(x)), so that the exact value lies within two
// doubles of F(x) on either side. The bounds below are the proven ones
// for a normal result (elementary.cpp gives each proof), and the tests
// hold each function to its bound against 200-bit arithmetic. A subnormal
// result is rounded twice, and is within 0.8 of its spacing.
namespace floats {

// e^x. +inf above 709.782712893384 (where e^x exceeds the largest
// double), 0 below -745.1332191019412 (e^x < 2^-1075); Exp(0) = 1.
double Exp(double x);
constexpr double exp_ulps = 0.54;

// ln x: -inf at ±0, +inf at +inf, NaN below 0; Log(1) = 0.
double Log(double x);
constexpr double log_ulps = 0.53;

// sin x and cos x for every finite x (the argument reduced with 2/pi to
// 1408 bits, enough for every double); NaN at ±inf.
double Sin(double x);
double Cos(double x);
constexpr double sin_cos_ulps = 0.53;

// atan x, within (-pi/2, pi/2) rounded: ±(the double nearest pi/2) at ±inf.
double Atan(double x);
constexpr double atan_ulps = 0.52;

// tanh x: ±1 beyond |x| = 22.
double Tanh(double x);
constexpr double tanh_ulps = 0.52;

// tan x for every finite x, from the same reduction and kernel as sin
// and cos: no double is near enough a pole for tan to overflow (|tan x| <
// 2^61); NaN at ±inf; Tan(±0) = ±0.
double Tan(double x);
constexpr double tan_ulps = 0.53;

// The angle of the point (x, y) from the positive x axis, in [-pi, pi]
// rounded: as std::atan2 is at the zeros and infinities (atan2(±0, +0) =
// ±0, atan2(±0, -0) = ±pi, ±pi/4 and ±3pi/4 when both are infinite), NaN
// when either is.
double Atan2(double y, double x);
constexpr double atan2_ulps = 0.52;

// x^n for a whole n, as std::pow(x, n) is at the zeros, infinities and
// NaN (x^0 = 1 for every x).
double Pown(double x, int n);
constexpr double pown_ulps = 0.51;

}  // namespace floats
