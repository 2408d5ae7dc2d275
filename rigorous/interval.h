#pragma once

#include <algorithm>
#include <cmath>

#include "rigorous/rounding.h"

// A closed interval of reals enclosing a quantity for certain: its bounds
// may be infinite, and every computed bound is rounded outward. Unlike the
// estimation's own interval, it is never a substitute: a bound that
// overflows is +inf or -inf, and the empty set is one value, [+inf, -inf].
namespace rigorous {

struct Interval {
    double lo;
    double hi;

    constexpr Interval() : lo(infinity), hi(-infinity) {}  // empty
    constexpr Interval(double v) : lo(v), hi(v) {}
    constexpr Interval(double a, double b) : lo(a), hi(b) {}
};

constexpr Interval Empty() { return Interval(); }
constexpr Interval Entire() { return Interval(-infinity, infinity); }

inline bool IsEmpty(const Interval& x) { return !(x.lo <= x.hi); }
inline bool Contains(double v, const Interval& x) { return x.lo <= v && v <= x.hi; }
inline bool IsSubset(const Interval& a, const Interval& b) { return IsEmpty(a) || (b.lo <= a.lo && a.hi <= b.hi); }
inline double Width(const Interval& x) { return IsEmpty(x) ? 0 : Up(x.hi - x.lo); }
// A double of x, for bisection: both halves keep it, so they cover x.
inline double Midpoint(const Interval& x) { return x.lo + (x.hi - x.lo) * 0.5; }

inline Interval Intersection(const Interval& x, const Interval& y) {
    const Interval r(std::max(x.lo, y.lo), std::min(x.hi, y.hi));
    return IsEmpty(r) ? Empty() : r;
}

inline Interval Hull(const Interval& x, const Interval& y) {
    if (IsEmpty(x)) return y;
    if (IsEmpty(y)) return x;
    return Interval(std::min(x.lo, y.lo), std::max(x.hi, y.hi));
}

Interval operator-(const Interval& x);
Interval operator+(const Interval& x, const Interval& y);
Interval operator-(const Interval& x, const Interval& y);
Interval operator*(const Interval& x, const Interval& y);
// A divisor with 0 at an end gives a half-line, with 0 inside the whole line.
Interval operator/(const Interval& x, const Interval& y);

// {a : a·b in z for some b in B}: what a product z = a·b leaves of its
// factor a. Unlike z / B, the whole line when z and B both hold 0, for
// 0·b = 0 whatever a is (a time of 0 says nothing of a rate).
Interval Factor(const Interval& z, const Interval& b);

Interval Exp(const Interval& x);
// Of x ∩ [0, +inf]: log 0 is -inf; empty when x has no positive part.
Interval Log(const Interval& x);

// {y·e^l : y in Y, l in L}, computed in the logarithmic domain so that a
// factor e^l far beyond the range of doubles still gives a finite product
// when y is small enough.
Interval MulExp(const Interval& y, const Interval& l);

// {ln(y/g) : y in Y, g in G, y/g > 0}: the logarithm of the positive factor
// that takes g to y. The whole line when both hold 0 (0 = A·0 for any A).
Interval LogRatio(const Interval& y, const Interval& g);

}  // namespace rigorous
