#pragma once

// The interval value: a closed interval [inf, sup], a point {inf}, or the
// empty set. Bounds are read through Inf and Sup, never through `sup`
// directly: a point (wide clear) behaves as [inf, inf] whatever `sup` holds.
struct interval {
    double inf;
    double sup;   // meaningful only while `wide` is set
    bool wide;    // the interval has an upper bound distinct from inf
    bool empty;

    // The point 0.
    interval() : inf(0.0), sup(-999.0), wide(false), empty(false) {}

    // The point v. Implicit, so constants enter formulas as points.
    interval(double v) : inf(v), sup(-999.0), wide(false), empty(false) {}

    // The two bounds in either order; equal bounds give a point.
    interval(double a, double b)
        : inf(a > b ? b : a), sup(a > b ? a : b), wide(a != b), empty(false) {}

    // Copy construction normalises: equal stored bounds clear `wide`.
    interval(const interval& x)
        : inf(x.inf), sup(x.sup), wide(x.wide && x.inf != x.sup), empty(x.empty) {}

    // Assignment does not: all four fields are copied as stored.
    interval& operator=(const interval&) = default;
};

inline double Inf(const interval& x) { return x.inf; }
inline double Sup(const interval& x) { return x.wide ? x.sup : x.inf; }

// The setters neither reorder the bounds nor touch `wide`.
inline void SetInf(interval& x, double v) { x.inf = v; }
inline void SetSup(interval& x, double v) {
    if (x.wide) x.sup = v;
}

inline double Width(const interval& x) { return Sup(x) - Inf(x); }

// Sum first, then halve: (inf + sup) * 0.5, not inf + width / 2.
inline double Center(const interval& x) {
    if (!x.wide) return Inf(x);
    return (Inf(x) + Sup(x)) * 0.5;
}

inline bool Contains(double v, const interval& x) {
    if (x.empty) return false;
    if (Inf(x) > v) return false;
    return Sup(x) >= v;
}

// Compares stored bounds only; the empty flags are not consulted.
inline bool IsSubset(const interval& x, const interval& y) {
    if (Inf(x) < Inf(y)) return false;
    return Sup(y) >= Sup(x);
}
