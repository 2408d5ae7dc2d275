#include "model/proven_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "floats/elementary.h"

namespace model {
namespace {

using rigorous::Down;
using rigorous::Down2;
using rigorous::Empty;
using rigorous::Entire;
using rigorous::infinity;
using rigorous::NextDown;
using rigorous::NextUp;
using rigorous::Up;
using rigorous::Up2;

const Interval nonnegative(0, infinity);

// a^n for a >= 0, every product rounded the same way: a bound in that way.
// A product of a nonzero a that underflows to 0 is bounded above by the
// least subnormal, not by 0; one of a finite a that overflows, below by
// the largest double, not by infinity.
double PowerOfNonnegative(double a, int n, bool up) {
    double r = 1;
    for (int i = 0; i < n; ++i) {
        r *= a;
        if (!up && std::isinf(r) && !std::isinf(a)) r = std::numeric_limits<double>::max();
        else if (!std::isinf(r) && (r != 0 || (up && a != 0))) r = up ? NextUp(r) : NextDown(r);
        if (!up && r < 0) r = 0;
    }
    return r;
}

// |x|^n over x for n > 0 even: from the magnitude nearest 0 to the largest.
Interval EvenPower(const Interval& x, int n) {
    const double small = (x.lo <= 0 && 0 <= x.hi) ? 0 : std::min(std::fabs(x.lo), std::fabs(x.hi));
    const double large = std::max(std::fabs(x.lo), std::fabs(x.hi));
    return Interval(PowerOfNonnegative(small, n, false), PowerOfNonnegative(large, n, true));
}

double OddPowerBound(double a, int n, bool up) {
    // Odd powers keep the sign: a lower bound of a negative a's power is
    // minus an upper bound of its magnitude's.
    return a >= 0 ? PowerOfNonnegative(a, n, up) : -PowerOfNonnegative(-a, n, !up);
}

// The n-th root of v > 0 to within a few doubles: the square root, or
// e^(ln v / n) and a step of Newton's.
double RootNear(double v, int n) {
    if (n == 1) return v;
    if (n == 2) return std::sqrt(v);
    const double r = floats::Exp(floats::Log(v) / n);
    const double power = floats::Pown(r, n - 1);
    if (!(power > 0 && power < infinity)) return r;
    const double refined = r + (v / power - r) / n;
    return refined > 0 && refined < infinity ? refined : r;
}

// The n-th root of v >= 0 for n > 0, bounded below (up false) or above: a
// near root, moved until the outward-rounded power confirms it.
//
// A double at a time at first, then ever further: where the power is
// subnormal, a double of the root moves it by far less than one of its
// own, and a double at a time would take some 10^16 steps.
double Root(double v, int n, bool up) {
    if (v == 0 || std::isinf(v)) return v;
    double r = RootNear(v, n);
    double part = 0x1p-52;  // of r, once single doubles do not do
    int moves = 0;
    const auto further = [&](double to) {
        if (++moves <= 8) return to;
        const double jump = up ? r + r * part : r - r * part;
        part = std::min(2 * part, 0.5);
        return up ? std::max(to, jump) : std::min(to, jump);
    };
    if (up) {
        while (PowerOfNonnegative(r, n, false) < v) r = further(NextUp(r));
        return NextUp(r);
    }
    while (r > 0 && PowerOfNonnegative(r, n, true) > v) r = further(NextDown(r));
    return std::max(0.0, NextDown(r));
}

// The values of x whose n-th power (n > 0) lies in z.
Interval PowerPreimage(const Interval& z, const Interval& x, int n) {
    if (n % 2 == 1) return Intersection(x, Interval(z.lo >= 0 ? Root(z.lo, n, false) : -Root(-z.lo, n, true),
                                                 z.hi >= 0 ? Root(z.hi, n, true) : -Root(-z.hi, n, false)));
    const Interval positive = Intersection(z, nonnegative);
    if (IsEmpty(positive)) return Empty();
    const Interval roots(Root(positive.lo, n, false), Root(positive.hi, n, true));
    return Hull(Intersection(x, roots), Intersection(x, -roots));
}

// A function increasing everywhere, with its range bounded by `limit`: f
// is one of floats/elementary.h, within an ulp of the exact value, so that
// two doubles out enclose it.
Interval Increasing(const Interval& x, double (*f)(double), double limit) {
    if (IsEmpty(x)) return Empty();
    return Interval(std::max(-limit, Down2(f(x.lo))), std::min(limit, Up2(f(x.hi))));
}

// Bounds of pi: the double nearest pi is below it, the next one above.
constexpr double pi_lo = 3.141592653589793;
constexpr double pi_hi = 3.1415926535897936;

// Beyond this, the multiples of pi near x are too far apart in doubles for
// the test below to tell them from x: [-1, 1] is taken.
constexpr double max_reduced = 1e8;

// Which points offset + k·pi for a whole k [a, b] may hold, for an even k
// and for an odd one: the extrema of sin (offset pi/2, +1 at an even k) and
// of cos (offset 0, likewise), judged with pi bounded both ways; when in
// doubt, it may.
struct Extrema {
    bool even = false;  // a maximum, +1
    bool odd = false;   // a minimum, -1
};

Extrema MayHold(double a, double b, double offset_halves) {
    Extrema found;
    // k from the lowest to the highest that a point of [a, b] may reach.
    const double lowest = std::floor(std::min((a / pi_hi), (a / pi_lo)) - offset_halves / 2) - 1;
    const double highest = std::ceil(std::max((b / pi_lo), (b / pi_hi)) - offset_halves / 2) + 1;
    for (double k = lowest; k <= highest; k += 1) {
        // The extremum for k lies within [lo, hi] for certain.
        const double m = k + offset_halves / 2;
        const double lo = std::min(m * pi_lo, m * pi_hi), hi = std::max(m * pi_lo, m * pi_hi);
        if (NextDown(NextDown(lo)) <= b && a <= NextUp(NextUp(hi))) {
            const bool even = std::fmod(std::fabs(k), 2.0) == 0;
            (even ? found.even : found.odd) = true;
        }
    }
    return found;
}

// sin (cos_offset 0) or cos (cos_offset 1) over x: the end values widened
// two doubles (within an ulp, as atan's), and +1 or -1 wherever an
// extremum may lie inside.
Interval Periodic(const Interval& x, bool cosine) {
    if (IsEmpty(x)) return Empty();
    if (!(x.hi - x.lo < 6) || std::fabs(x.lo) > max_reduced || std::fabs(x.hi) > max_reduced) return Interval(-1, 1);
    double (*f)(double) = cosine ? floats::Cos : floats::Sin;
    const double at_lo = f(x.lo), at_hi = f(x.hi);
    double lo = std::min(Down2(at_lo), Down2(at_hi));
    double hi = std::max(Up2(at_lo), Up2(at_hi));
    const Extrema extrema = MayHold(x.lo, x.hi, cosine ? 0 : 1);
    if (extrema.even) hi = 1;
    if (extrema.odd) lo = -1;
    return Interval(std::max(-1.0, lo), std::min(1.0, hi));
}

// Four doubles out from a value within a relative 1.6·2^-52 of the exact
// one: the doubles about y are at least 2^-53·|y|·(1 - 2^-50) apart, so
// that four steps go beyond 2^-51·|y|.
double Out4(double v, bool up) {
    for (int i = 0; i < 4; ++i) v = up ? NextUp(v) : NextDown(v);
    return v;
}

// tan v bounded below (up false) or above, for |v| < pi/2: Sin v / Cos v,
// each within 0.53 ulp (a relative 0.53·2^-52) and the quotient rounded
// (2^-53), is within a relative 1.6·2^-52 of tan v.
double TanBound(double v, bool up) { return Out4(floats::Sin(v) / floats::Cos(v), up); }

// A bound of the preimage under tanh of the values from v up (up false) or
// up to v, for |v| < 1/2: from `near`, the nearest found outward where
// tanh's enclosure (two doubles about Tanh) lies at or beyond v. Below
// such a lower bound b, tanh a < tanh b <= v: nothing of the preimage is
// lost. tanh rises there at least 3/4 as fast as its argument, so that the
// bound is within a few doubles of atanh v. The steps double.
double TanhPreimageBound(double v, double near, bool up) {
    constexpr int steps = 64;
    double b = near, step = std::max(std::fabs(near) * 0x1p-52, std::numeric_limits<double>::denorm_min());
    for (int i = 0; i < steps; ++i) {
        const double at = floats::Tanh(b);
        if (up ? Down2(at) >= v : Up2(at) <= v) return b;
        b = up ? b + step : b - step;
        step *= 2;
    }
    return up ? 1 : -1;  // beyond atanh(1/2)
}

// atanh v bounded below (up false) or above, for |v| < 1. From 1/2 on,
// ln((1 + v)/(1 - v))/2: 1 - |v| is exact, the other sum and the quotient
// are rounded (a relative 2^-52 in all, an error of 2^-52 in the
// logarithm), Log is within 0.53 ulp, and the logarithm is at least ln 3:
// within a relative (1/ln 3 + 0.53)·2^-52 < 1.45·2^-52.
double AtanhBound(double v, bool up) {
    if (std::fabs(v) >= 0.5) return Out4(0.5 * floats::Log((1 + v) / (1 - v)), up);
    double near = v;
    if (std::fabs(v) >= 0x1p-27) {
        // The quotient's rounding is large beside the logarithm here: a
        // step of Newton's (tanh' = 1 - tanh^2) after it.
        const double a = 0.5 * floats::Log((1 + v) / (1 - v));
        near = a - (floats::Tanh(a) - v) / (1 - v * v);
    }
    return TanhPreimageBound(v, near, up);
}

// The preimage under an increasing function of z within the open range
// (-limit, limit), by bounds of its inverse: beyond `edge` toward either
// end of the range, the preimage is taken as unbounded there (sound, and
// the inverse is steep there anyway).
Interval IncreasingPreimage(const Interval& z, double (*inverse)(double, bool), double limit, double edge) {
    const Interval in_range = Intersection(z, Interval(-limit, limit));
    if (IsEmpty(in_range) || in_range.hi <= -limit || in_range.lo >= limit) return Empty();
    const double lo = in_range.lo <= -edge ? -infinity : inverse(in_range.lo, false);
    const double hi = in_range.hi >= edge ? infinity : inverse(in_range.hi, true);
    return Interval(lo, hi);
}

// Narrows x to what sin or cos can take into z, from both ends: a piece at
// an end whose proven enclosure misses z is cut off, the search halving
// toward the end `depth` times. Only what the forward enclosure proves out
// of reach goes, so it is sound whatever the rounding; it stops at a
// width of x's over 2^depth.
Interval PeriodicPreimage(const Interval& x, const Interval& z, bool cosine) {
    constexpr int depth = 24;
    const auto misses = [&](double from, double to) {
        return IsEmpty(Intersection(Periodic(Interval(from, to), cosine), z));
    };
    if (IsEmpty(x) || misses(x.lo, x.hi)) return Empty();
    double lo = x.lo, hi = x.hi;
    for (double top = hi, i = 0; i < depth && lo < top; ++i) {
        const double mid = lo + (top - lo) / 2;
        if (!(lo < mid && mid < top)) break;
        if (misses(lo, mid)) lo = mid;
        else top = mid;
    }
    for (double bottom = lo, i = 0; i < depth && bottom < hi; ++i) {
        const double mid = bottom + (hi - bottom) / 2;
        if (!(bottom < mid && mid < hi)) break;
        if (misses(mid, hi)) hi = mid;
        else bottom = mid;
    }
    return Interval(lo, hi);
}

}  // namespace

Interval Power(const Interval& x, int n) {
    if (IsEmpty(x)) return Empty();
    if (n == 0) return Interval(1);
    if (n < 0) return Interval(1) / Power(x, -n);
    if (n % 2 == 0) return EvenPower(x, n);
    return Interval(OddPowerBound(x.lo, n, false), OddPowerBound(x.hi, n, true));
}

// The square root is correctly rounded, so one double outward encloses it.
Interval Sqrt(const Interval& x) {
    const Interval p = Intersection(x, nonnegative);
    if (IsEmpty(p)) return Empty();
    return Interval(std::max(0.0, Down(std::sqrt(p.lo))), Up(std::sqrt(p.hi)));
}

Interval Abs(const Interval& x) {
    if (IsEmpty(x)) return Empty();
    if (x.lo >= 0) return x;
    if (x.hi <= 0) return -x;
    return Interval(0, std::max(-x.lo, x.hi));
}

Interval Forward(const Node& node, const Interval& a, const Interval& b) {
    switch (node.op) {
        case Op::constant: return Interval(Down(node.value), Up(node.value));
        case Op::parameter:
        case Op::time: return a;
        case Op::add: return a + b;
        case Op::sub: return a - b;
        case Op::mul: return a * b;
        case Op::div: return a / b;
        case Op::neg: return -a;
        case Op::pow: return Power(a, node.exponent);
        case Op::sqrt: return Sqrt(a);
        case Op::exp: return rigorous::Exp(a);
        case Op::log: return rigorous::Log(a);
        case Op::abs: return Abs(a);
        // Just above pi / 2, and 1: the functions' bounds.
        case Op::atan: return Increasing(a, floats::Atan, 1.5707963267948968);
        case Op::tanh: return Increasing(a, floats::Tanh, 1.0);
        case Op::sin: return Periodic(a, false);
        case Op::cos: return Periodic(a, true);
    }
    return Entire();
}

namespace {

bool Narrowed(Interval& a, const Interval& to) {
    a = Intersection(a, to);
    return !IsEmpty(a);
}

}  // namespace

bool Backward(const Node& node, const Interval& z, Interval& a, Interval& b, bool a_fixed, bool b_fixed) {
    switch (node.op) {
        case Op::constant:
        case Op::parameter:
        case Op::time: return !IsEmpty(z);
        case Op::add: return (a_fixed || Narrowed(a, z - b)) && (b_fixed || Narrowed(b, z - a));
        case Op::sub: return (a_fixed || Narrowed(a, z + b)) && (b_fixed || Narrowed(b, a - z));
        case Op::mul:
            // a·b = z.
            if (!a_fixed && !Narrowed(a, rigorous::Factor(z, b))) return false;
            if (!b_fixed && !Narrowed(b, rigorous::Factor(z, a))) return false;
            return true;
        case Op::div:
            // a / b = z, so a = z·b and b is a factor of a = z·b.
            if (!a_fixed && !Narrowed(a, z * b)) return false;
            if (!b_fixed && !Narrowed(b, rigorous::Factor(a, z))) return false;
            return true;
        case Op::neg: return Narrowed(a, -z);
        case Op::pow: {
            const int n = node.exponent;
            if (n == 0) return Contains(1, z);
            if (n > 0) return Narrowed(a, PowerPreimage(z, a, n));
            // a^n = z with n < 0: a^-n = 1 / z.
            const Interval inverse = Interval(1) / z;
            return Narrowed(a, PowerPreimage(inverse, a, -n));
        }
        case Op::sqrt: return Narrowed(a, Power(Intersection(z, nonnegative), 2));
        case Op::exp: return Narrowed(a, rigorous::Log(z));
        case Op::log: return Narrowed(a, rigorous::Exp(z));
        case Op::abs: {
            const Interval m = Intersection(z, nonnegative);
            a = Hull(Intersection(a, m), Intersection(a, -m));
            return !IsEmpty(a);
        }
        case Op::sin: return Narrowed(a, PeriodicPreimage(a, z, false));
        case Op::cos: return Narrowed(a, PeriodicPreimage(a, z, true));
        case Op::atan: return Narrowed(a, IncreasingPreimage(z, TanBound, 1.5707963267948968, 1.57));
        case Op::tanh: return Narrowed(a, IncreasingPreimage(z, AtanhBound, 1.0, 1.0));
    }
    return true;
}

}  // namespace model
