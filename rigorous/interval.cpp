#include "rigorous/interval.h"

#include "floats/elementary.h"

namespace rigorous {
namespace {

// Products and quotients of bounds, rounded both ways, with the set
// conventions at the infinities: 0·inf = 0, and inf/inf could be anything
// of its sign.
// Only a zero factor gives an exact 0: a product that underflows to 0 is
// still widened.
double MulDown(double a, double b) { return (a == 0 || b == 0) ? 0 : NextDown(a * b); }
double MulUp(double a, double b) { return (a == 0 || b == 0) ? 0 : NextUp(a * b); }

double DivDown(double a, double b) {
    if (std::isinf(a) && std::isinf(b)) return (a > 0) == (b > 0) ? 0 : -infinity;
    return a == 0 ? 0 : NextDown(a / b);
}

double DivUp(double a, double b) {
    if (std::isinf(a) && std::isinf(b)) return (a > 0) == (b > 0) ? infinity : 0;
    return a == 0 ? 0 : NextUp(a / b);
}

// ln|b| + l rounded out; a NaN from inf - inf stands for "anything".
double LogSumDown(double b, double l) {
    const double s = Down2(floats::Log(std::fabs(b))) + l;
    return std::isnan(s) ? -infinity : Down(s);
}

double LogSumUp(double b, double l) {
    const double s = Up2(floats::Log(std::fabs(b))) + l;
    return std::isnan(s) ? infinity : Up(s);
}

double ExpDown(double v) { return std::max(0.0, Down2(floats::Exp(v))); }
double ExpUp(double v) { return Up2(floats::Exp(v)); }

// b·e^l bounded below (dir < 0) or above, for one bound b of Y and l of L.
double ScaledDown(double b, double l) {
    if (b == 0) return 0;
    return b > 0 ? ExpDown(LogSumDown(b, l)) : -ExpUp(LogSumUp(b, l));
}

double ScaledUp(double b, double l) {
    if (b == 0) return 0;
    return b > 0 ? ExpUp(LogSumUp(b, l)) : -ExpDown(LogSumDown(b, l));
}

double LogDown(double v) { return v == 0 ? -infinity : (std::isinf(v) ? infinity : Down2(floats::Log(v))); }
double LogUp(double v) { return v == 0 ? -infinity : (std::isinf(v) ? infinity : Up2(floats::Log(v))); }

// ln(y/g) for y in Y and g in G, both within [0, +inf].
Interval LogRatioOfPositives(const Interval& y, const Interval& g) {
    if (IsEmpty(y) || IsEmpty(g) || y.hi == 0 || g.hi == 0) return Empty();
    const double lo = LogDown(y.lo) - LogUp(g.hi);
    const double hi = LogUp(y.hi) - LogDown(g.lo);
    return Interval(std::isnan(lo) ? -infinity : Down(lo), std::isnan(hi) ? infinity : Up(hi));
}

}  // namespace

Interval operator-(const Interval& x) { return IsEmpty(x) ? Empty() : Interval(-x.hi, -x.lo); }

Interval operator+(const Interval& x, const Interval& y) {
    if (IsEmpty(x) || IsEmpty(y)) return Empty();
    return Interval(Down(x.lo + y.lo), Up(x.hi + y.hi));
}

Interval operator-(const Interval& x, const Interval& y) { return x + (-y); }

// The classic sign cases: each bound is the one product of two bounds that
// the signs make extreme, the same the four products' minimum or maximum
// would pick (rounding outward is monotone), for a fraction of the work.
Interval operator*(const Interval& x, const Interval& y) {
    if (IsEmpty(x) || IsEmpty(y)) return Empty();
    if (x.lo >= 0 && y.lo >= 0) return Interval(MulDown(x.lo, y.lo), MulUp(x.hi, y.hi));
    if (x.hi <= 0 && y.hi <= 0) return Interval(MulDown(x.hi, y.hi), MulUp(x.lo, y.lo));
    if (x.lo >= 0 && y.hi <= 0) return Interval(MulDown(x.hi, y.lo), MulUp(x.lo, y.hi));
    if (x.hi <= 0 && y.lo >= 0) return Interval(MulDown(x.lo, y.hi), MulUp(x.hi, y.lo));
    const double lo = std::min({MulDown(x.lo, y.lo), MulDown(x.lo, y.hi), MulDown(x.hi, y.lo), MulDown(x.hi, y.hi)});
    const double hi = std::max({MulUp(x.lo, y.lo), MulUp(x.lo, y.hi), MulUp(x.hi, y.lo), MulUp(x.hi, y.hi)});
    return Interval(lo, hi);
}

Interval operator/(const Interval& x, const Interval& y) {
    if (IsEmpty(x) || IsEmpty(y)) return Empty();
    if (y.lo > 0) {
        if (x.lo >= 0) return Interval(DivDown(x.lo, y.hi), DivUp(x.hi, y.lo));
        if (x.hi <= 0) return Interval(DivDown(x.lo, y.lo), DivUp(x.hi, y.hi));
        return Interval(DivDown(x.lo, y.lo), DivUp(x.hi, y.lo));
    }
    if (y.hi < 0) {
        if (x.lo >= 0) return Interval(DivDown(x.hi, y.hi), DivUp(x.lo, y.lo));
        if (x.hi <= 0) return Interval(DivDown(x.hi, y.lo), DivUp(x.lo, y.hi));
        return Interval(DivDown(x.hi, y.hi), DivUp(x.lo, y.hi));
    }
    if (y.lo > 0 || y.hi < 0) {
        const double lo = std::min({DivDown(x.lo, y.lo), DivDown(x.lo, y.hi), DivDown(x.hi, y.lo), DivDown(x.hi, y.hi)});
        const double hi = std::max({DivUp(x.lo, y.lo), DivUp(x.lo, y.hi), DivUp(x.hi, y.lo), DivUp(x.hi, y.hi)});
        return Interval(lo, hi);
    }
    if (x.lo == 0 && x.hi == 0) return (y.lo == 0 && y.hi == 0) ? Empty() : Interval(0.0);
    if (y.lo == 0 && y.hi == 0) return Empty();
    if (y.lo == 0) {  // y in (0, y.hi]
        if (x.lo >= 0) return Interval(DivDown(x.lo, y.hi), infinity);
        if (x.hi <= 0) return Interval(-infinity, DivUp(x.hi, y.hi));
    } else if (y.hi == 0) {  // y in [y.lo, 0)
        if (x.lo >= 0) return Interval(-infinity, DivUp(x.lo, y.lo));
        if (x.hi <= 0) return Interval(DivDown(x.hi, y.lo), infinity);
    }
    return Entire();
}

Interval Factor(const Interval& z, const Interval& b) {
    if (IsEmpty(z) || IsEmpty(b)) return Empty();
    if (Contains(0, z) && Contains(0, b)) return Entire();
    return z / b;
}

Interval Exp(const Interval& x) {
    if (IsEmpty(x)) return Empty();
    return Interval(ExpDown(x.lo), ExpUp(x.hi));
}

Interval Log(const Interval& x) {
    const Interval positive = Intersection(x, Interval(0, infinity));
    if (IsEmpty(positive) || positive.hi == 0) return Empty();
    return Interval(LogDown(positive.lo), LogUp(positive.hi));
}

Interval MulExp(const Interval& y, const Interval& l) {
    if (IsEmpty(y) || IsEmpty(l)) return Empty();
    // The lower bound of the product comes from e^lo for a nonnegative
    // y.lo and from e^hi for a negative one; the upper bound likewise.
    const double lo = ScaledDown(y.lo, y.lo >= 0 ? l.lo : l.hi);
    const double hi = ScaledUp(y.hi, y.hi >= 0 ? l.hi : l.lo);
    return Interval(lo, hi);
}

Interval LogRatio(const Interval& y, const Interval& g) {
    if (IsEmpty(y) || IsEmpty(g)) return Empty();
    if (Contains(0, y) && Contains(0, g)) return Entire();
    const Interval positive = LogRatioOfPositives(Intersection(y, Interval(0, infinity)), Intersection(g, Interval(0, infinity)));
    const Interval negative =
        LogRatioOfPositives(Intersection(-y, Interval(0, infinity)), Intersection(-g, Interval(0, infinity)));
    return Hull(positive, negative);
}

}  // namespace rigorous
