#pragma once

#include <cmath>

#include "interval/interval_value.h"

// Interval arithmetic in plain double precision, rounded to nearest: nothing
// rounds outward. Where a bound would be infinite, ±Huge stands in its place.
// Every operation returns a normalised value (as a copy construction makes
// it) and leaves its operands unchanged.
//
// Defined inline: one contraction pass is a few hundred of these calls. The
// product, the quotient, the intersection, Abs, Exp and Log are forced
// inline, which the compiler would not do for their size; the paving
// benchmark shows the gain.

// The stand-in for an infinite bound. An ordinary finite value afterwards.
constexpr double Huge = 99999999.0;

// Both return the second operand on a tie.
inline double Max(double p, double q) { return p > q ? p : q; }
inline double Min(double p, double q) { return p < q ? p : q; }

namespace interval_detail {

// [lo, hi] as stored, `wide` unless the two are equal: what a copy of a
// temporary built bound by bound gives. Unlike the two-bound constructor it
// does not reorder.
inline interval Stored(double lo, double hi, bool empty) {
    interval r;
    r.inf = lo;
    r.sup = hi;
    r.wide = lo != hi;
    r.empty = empty;
    return r;
}

// The logarithm of a bound that is never negative. Of exactly 0 it gives
// -Huge, like every other infinite bound, rather than -inf.
inline double LogBound(double v) { return v == 0.0 ? -Huge : std::log(v); }

// Above 20, not above ln(Huge): bounds in (18.42, 20] map past Huge.
inline double ExpBound(double v) { return v > 20.0 ? Huge : std::exp(v); }

}  // namespace interval_detail

inline interval operator-(const interval& x) {
    if (x.empty) return x;
    if (!x.wide) return interval(-Inf(x));
    return interval(-Sup(x), -Inf(x));
}

inline interval operator+(const interval& x, const interval& y) {
    if (x.empty) return x;
    if (y.empty) return y;
    if (!x.wide && !y.wide) return interval(Inf(x) + Inf(y));
    return interval_detail::Stored(Inf(x) + Inf(y), Sup(x) + Sup(y), false);
}

// x + (-y): no shared variable is detected, so x - x is [x1 - x2, x2 - x1].
inline interval operator-(const interval& x, const interval& y) { return x + (-y); }

[[gnu::always_inline]] inline interval operator*(const interval& x, const interval& y) {
    if (x.empty) return x;
    if (y.empty) return y;
    const double x1 = Inf(x), x2 = Sup(x), y1 = Inf(y), y2 = Sup(y);
    if (!x.wide && !y.wide) return interval(x1 * y1);

    if (x1 < 0) {
        if (x2 > 0) {  // x mixed
            if (y1 < 0) {
                if (y2 > 0)  // both mixed: the one case with four products
                    return interval(Min(x1 * y2, x2 * y1), Max(x1 * y1, x2 * y2));
                return interval(x2 * y1, x1 * y1);  // y nonpositive
            }
            return interval(x1 * y2, x2 * y2);  // y nonnegative
        }
        // x nonpositive
        if (y1 < 0) {
            if (y2 > 0) return interval(x1 * y2, x1 * y1);  // y mixed
            return interval(x2 * y2, x1 * y1);               // y nonpositive
        }
        return interval(x1 * y2, x2 * y1);  // y nonnegative
    }
    // x nonnegative
    if (y1 < 0) {
        if (y2 > 0) return interval(x2 * y1, x2 * y2);  // y mixed
        return interval(x2 * y1, x1 * y2);               // y nonpositive
    }
    return interval(x1 * y1, x2 * y2);  // y nonnegative
}

// A point divisor d multiplies by the rounded reciprocal 1/d: 7 / 20 gives
// 0.35000000000000003. A divisor that touches or contains 0 gives
// [-Huge, Huge]; no division by zero is ever performed.
[[gnu::always_inline]] inline interval operator/(const interval& x, const interval& y) {
    if (x.empty) return x;
    if (y.empty) return y;
    if (!y.wide) {
        const double d = Inf(y);
        if (d == 0) return interval(-Huge, Huge);
        const double r = 1 / d;
        return interval(r) * x;
    }
    const double x1 = Inf(x), x2 = Sup(x), y1 = Inf(y), y2 = Sup(y);
    // Unlike the product, an upper bound of 0 makes the dividend mixed.
    if (y1 > 0) {
        if (x1 >= 0) return interval(x1 / y2, x2 / y1);
        if (x2 < 0) return interval(x1 / y1, x2 / y2);
        return interval(x1 / y1, x2 / y1);
    }
    if (y2 >= 0) return interval(-Huge, Huge);
    if (x1 >= 0) return interval(x2 / y2, x1 / y1);
    if (x2 < 0) return interval(x2 / y1, x1 / y2);
    return interval(x2 / y2, x1 / y2);
}

// Abs, Exp and Log ignore `empty` and compute from the stored bounds; their
// results are never empty.
[[gnu::always_inline]] inline interval Abs(const interval& x) {
    if (!x.wide) return interval(std::fabs(Inf(x)));
    interval t(std::fabs(Inf(x)), std::fabs(Sup(x)));
    if (Contains(0, x)) {
        t.inf = 0;
        t.wide = true;
    }
    return interval(t);
}

[[gnu::always_inline]] inline interval Exp(const interval& x) {
    const double lo = interval_detail::ExpBound(Inf(x));
    if (!x.wide) return interval(lo);
    // Two bounds on either side of 20 can cross: Exp([19, 21]) is
    // [Huge, exp(19)], reordered by the constructor.
    return interval(lo, interval_detail::ExpBound(Sup(x)));
}

[[gnu::always_inline]] inline interval Log(const interval& x) {
    using interval_detail::LogBound;
    if (Contains(0, x)) return interval(-Huge, LogBound(Sup(x)));
    if (Sup(x) >= 0) {
        const interval m = Abs(x);
        return interval(LogBound(Inf(m)), LogBound(Sup(m)));
    }
    return interval(-Huge, -Huge);  // wholly negative: the point -Huge, not empty
}

[[gnu::always_inline]] inline interval Intersection(const interval& x, const interval& y) {
    const double x1 = Inf(x), x2 = Sup(x), y1 = Inf(y), y2 = Sup(y);
    // Strict comparisons: intervals that only touch meet in a point.
    const bool disjoint = y2 < x1 || x2 < y1;
    const double lo = y1 > x1 ? y1 : x1;   // x's bound on a tie
    const double hi = y2 >= x2 ? x2 : y2;  // x's bound on a tie
    return interval_detail::Stored(lo, hi, x.empty || y.empty || disjoint);
}

inline interval Hull(const interval& x, const interval& y) {
    if (x.empty) return y;
    if (y.empty) return x;
    const double lo = Inf(y) <= Inf(x) ? Inf(y) : Inf(x);  // y's bound on a tie
    const double hi = Sup(y) >= Sup(x) ? Sup(y) : Sup(x);  // y's bound on a tie
    return interval_detail::Stored(lo, hi, false);
}
