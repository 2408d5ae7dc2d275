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
    if (n <= 0) return 1;
    double r = a;  // a^1 is a itself: nothing to round
    for (int i = 1; i < n; ++i) {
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

// Narrows x to what an operation (sin, cos, tan, an operand of atan2) can
// take into z, from both ends: a piece at an end whose proven enclosure
// misses z (`misses(from, to)`) is cut off, the search halving toward the
// end `depth` times. Only what the forward enclosure proves out of reach
// goes, so it is sound whatever the rounding; it stops at a width of x's
// over 2^depth, and cuts nothing from an infinite end.
template <class Misses>
Interval CutEnds(const Interval& x, const Misses& misses, int depth) {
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

Interval PeriodicPreimage(const Interval& x, const Interval& z, bool cosine) {
    const auto misses = [&](double from, double to) {
        return IsEmpty(Intersection(Periodic(Interval(from, to), cosine), z));
    };
    return CutEnds(x, misses, 24);
}

// tan over x: the end values widened two doubles where no pole pi/2 + k·pi
// may lie in x (judged as sin's extrema are, pi bounded both ways); the
// whole line where one may, or where x is too wide or too far out to tell.
Interval TanOver(const Interval& x) {
    if (IsEmpty(x)) return Empty();
    if (!(x.hi - x.lo < 3) || std::fabs(x.lo) > max_reduced || std::fabs(x.hi) > max_reduced) return Entire();
    const Extrema poles = MayHold(x.lo, x.hi, 1);
    if (poles.even || poles.odd) return Entire();
    return Interval(Down2(floats::Tan(x.lo)), Up2(floats::Tan(x.hi)));
}

// Bounds of pi/2: the nearest double is below it.
constexpr double half_pi_lo = 1.5707963267948966;
constexpr double half_pi_hi = 1.5707963267948968;

// atan2 at the point (x, y) of a box's corner, bounded below (up false) or
// above: 0 is one number whatever its sign, on the x axis the angle is 0
// or pi exactly, elsewhere Atan2 within an ulp, two doubles out. Not at the
// origin.
double Atan2Bound(double y, double x, bool up) {
    y += 0.0;
    x += 0.0;
    if (y == 0) return x > 0 ? 0 : up ? pi_hi : pi_lo;
    const double v = floats::Atan2(y, x);
    return up ? std::min(pi_hi, Up2(v)) : std::max(-pi_hi, Down2(v));
}

// The angles of the points of the box y × x but the origin, in (-pi, pi].
// Over a box that holds the origin, those of the quadrants and half axes
// it reaches about it (a box holds the segment from the origin to each of
// its points); over one that crosses the negative x axis, where the angle
// jumps from near -pi to pi, [-pi, pi]. Elsewhere the angle is continuous
// over the box, and monotone in each coordinate (its slope in y has x's
// sign, in x that of -y), so that its least and greatest values lie at
// the corners those signs pick: by the half-plane of x the box is in, or,
// where x takes both signs, that of y. None of those corners has two
// infinite coordinates; a corner with one is the limit along its edge.
Interval Atan2Over(const Interval& y, const Interval& x) {
    if (IsEmpty(y) || IsEmpty(x)) return Empty();
    const bool y_neg = y.lo < 0, y_pos = y.hi > 0, x_neg = x.lo < 0, x_pos = x.hi > 0;
    if (Contains(0, y) && Contains(0, x)) {
        if (!y_neg && !y_pos && !x_neg && !x_pos) return Empty();  // the origin alone: no angle
        // The least: -pi (third quadrant), -pi/2 (the negative y axis),
        // 0 (the positive x axis), pi/2 (the positive y axis), else pi
        // (the negative x axis alone); the greatest likewise.
        const double lo = x_neg && y_neg ? -pi_hi : y_neg ? -half_pi_hi : x_pos ? 0 : y_pos ? half_pi_lo : pi_lo;
        const double hi = x_neg ? pi_hi : y_pos ? half_pi_hi : x_pos ? 0 : -half_pi_lo;
        return Interval(lo, hi);
    }
    if (x_neg && y_neg && y.hi >= 0) return Interval(-pi_hi, pi_hi);
    // The corners (y, x) of the least and the greatest angle.
    double least_y, least_x, most_y, most_x;
    if (!x_neg) {  // x >= 0: increasing in y
        least_y = y.lo, least_x = y.lo >= 0 ? x.hi : x.lo;
        most_y = y.hi, most_x = y.hi >= 0 ? x.lo : x.hi;
    } else if (!x_pos) {  // x <= 0: decreasing in y
        least_y = y.hi, least_x = y.hi >= 0 ? x.hi : x.lo;
        most_y = y.lo, most_x = y.lo >= 0 ? x.lo : x.hi;
    } else if (y.lo > 0) {  // x of both signs above the x axis: decreasing in x
        least_y = y.lo, least_x = x.hi;
        most_y = y.lo, most_x = x.lo;
    } else {  // and below it: increasing in x
        least_y = y.hi, least_x = x.lo;
        most_y = y.hi, most_x = x.hi;
    }
    return Interval(Atan2Bound(least_y, least_x, false), Atan2Bound(most_y, most_x, true));
}

// a^b = e^(b·ln a) over the a > 0 of a: empty where a has none. The
// product's convention 0·inf = 0 is the set's: b = 0 gives 0 whatever the
// finite ln a, and ln a is finite for every a > 0.
Interval PowrOver(const Interval& a, const Interval& b) {
    if (IsEmpty(a) || IsEmpty(b) || !(a.hi > 0)) return Empty();
    return rigorous::Exp(b * rigorous::Log(a));
}

// min or max: exact, no rounding.
Interval MinOver(const Interval& a, const Interval& b) {
    if (IsEmpty(a) || IsEmpty(b)) return Empty();
    return Interval(std::min(a.lo, b.lo), std::min(a.hi, b.hi));
}

Interval MaxOver(const Interval& a, const Interval& b) {
    if (IsEmpty(a) || IsEmpty(b)) return Empty();
    return Interval(std::max(a.lo, b.lo), std::max(a.hi, b.hi));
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
        case Op::constant: return node.exact ? Interval(node.value) : Interval(Down(node.value), Up(node.value));
        case Op::parameter:
        case Op::time:
        case Op::input: return a;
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
        case Op::tan: return TanOver(a);
        case Op::atan2: return Atan2Over(a, b);
        case Op::min: return MinOver(a, b);
        case Op::max: return MaxOver(a, b);
        case Op::powr: return PowrOver(a, b);
    }
    return Entire();
}

namespace {

bool Narrowed(Interval& a, const Interval& to) {
    a = Intersection(a, to);
    return !IsEmpty(a);
}

// atan2's operands narrowed to the signs the angles allow (y >= 0 for
// angles in [0, pi], y <= 0 in [-pi, 0]; x >= 0 within [-pi/2, pi/2], x
// <= 0 beyond), then by y = x·tan θ where tan is bounded over z (no pole:
// x is then not 0) and x = y·cot θ where cot is (y is then not 0), twice
// round; where neither is, each cut from its ends, the other as narrowed,
// where the forward enclosure proves the angles out of z's reach. A fixed
// operand is narrowed only to narrow the other with.
bool Atan2Backward(const Interval& z, Interval& y, Interval& x, bool y_fixed, bool x_fixed) {
    constexpr int depth = 24;
    if (IsEmpty(z)) return false;
    Interval ny = y, nx = x;
    if (z.lo >= 0) ny = Intersection(ny, nonnegative);
    if (z.hi <= 0) ny = Intersection(ny, Interval(-infinity, 0));
    if (-half_pi_lo <= z.lo && z.hi <= half_pi_lo) nx = Intersection(nx, nonnegative);
    if (z.lo >= half_pi_hi || z.hi <= -half_pi_hi) nx = Intersection(nx, Interval(-infinity, 0));
    const auto misses = [&z](const Interval& over_y, const Interval& over_x) {
        return IsEmpty(Intersection(Atan2Over(over_y, over_x), z));
    };
    if (IsEmpty(ny) || IsEmpty(nx) || misses(ny, nx)) return false;
    const auto bounded = [](const Interval& v) { return std::isfinite(v.lo) && std::isfinite(v.hi); };
    const Interval tan_z = TanOver(z), cot_z = TanOver(Interval(half_pi_lo, half_pi_hi) - z);
    const bool by_tan = bounded(tan_z), by_cot = bounded(cot_z);
    for (int round = 0; round < 2 && (by_tan || by_cot); ++round) {
        if (by_tan) {
            ny = Intersection(ny, nx * tan_z);
            nx = Intersection(nx, rigorous::Factor(ny, tan_z));
        }
        if (by_cot) {
            nx = Intersection(nx, ny * cot_z);
            ny = Intersection(ny, rigorous::Factor(nx, cot_z));
        }
        if (IsEmpty(ny) || IsEmpty(nx)) return false;
    }
    if (!by_tan && !by_cot) {
        if (!y_fixed) {
            ny = CutEnds(ny, [&](double from, double to) { return misses(Interval(from, to), nx); }, depth);
            if (IsEmpty(ny)) return false;
        }
        if (!x_fixed) {
            nx = CutEnds(nx, [&](double from, double to) { return misses(ny, Interval(from, to)); }, depth);
            if (IsEmpty(nx)) return false;
        }
    }
    if (!y_fixed) y = ny;
    if (!x_fixed) x = nx;
    return true;
}

// z = min(a, b) (or max): both are at least z.lo (at most z.hi), and one
// of them is at most z.hi (at least z.lo): the other, where one is wholly
// beyond. An operand that is fixed is left as it is.
bool MinMaxBackward(const Interval& z, Interval& a, Interval& b, bool a_fixed, bool b_fixed, bool maximum) {
    if (IsEmpty(z)) return false;
    const Interval bound = maximum ? Interval(-infinity, z.hi) : Interval(z.lo, infinity);
    const Interval other = maximum ? Interval(z.lo, infinity) : Interval(-infinity, z.hi);
    Interval na = Intersection(a, bound), nb = Intersection(b, bound);
    if (IsEmpty(na) || IsEmpty(nb)) return false;
    const auto beyond = [&](const Interval& v) { return maximum ? v.hi < z.lo : v.lo > z.hi; };
    if (beyond(nb)) na = Intersection(na, other);
    if (beyond(na)) nb = Intersection(nb, other);
    if (IsEmpty(na) || IsEmpty(nb)) return false;
    if (!a_fixed) a = na;
    if (!b_fixed) b = nb;
    return true;
}

// z = a^b = e^(b·ln a) with a > 0 and so z > 0: ln z = b·ln a, so that
// b is a factor of ln z by ln a, and ln a one of ln z by b.
bool PowrBackward(const Interval& z, Interval& a, Interval& b, bool a_fixed, bool b_fixed) {
    const Interval positive = Intersection(a, nonnegative);
    if (IsEmpty(positive) || !(positive.hi > 0)) return false;
    const Interval log_z = rigorous::Log(z);
    if (IsEmpty(log_z)) return false;
    Interval log_a = rigorous::Log(positive);
    const Interval nb = Intersection(b, rigorous::Factor(log_z, log_a));
    if (IsEmpty(nb)) return false;
    log_a = Intersection(log_a, rigorous::Factor(log_z, nb));
    if (IsEmpty(log_a)) return false;
    const Interval na = Intersection(positive, rigorous::Exp(log_a));
    if (IsEmpty(na)) return false;
    if (!a_fixed) a = na;
    if (!b_fixed) b = nb;
    return true;
}

}  // namespace

bool Backward(const Node& node, const Interval& z, Interval& a, Interval& b, bool a_fixed, bool b_fixed) {
    switch (node.op) {
        case Op::constant:
        case Op::parameter:
        case Op::time:
        case Op::input: return !IsEmpty(z);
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
        case Op::tan: {
            const auto misses = [&z](double from, double to) {
                return IsEmpty(Intersection(TanOver(Interval(from, to)), z));
            };
            return Narrowed(a, CutEnds(a, misses, 24));
        }
        case Op::atan2: return Atan2Backward(z, a, b, a_fixed, b_fixed);
        case Op::min: return MinMaxBackward(z, a, b, a_fixed, b_fixed, false);
        case Op::max: return MinMaxBackward(z, a, b, a_fixed, b_fixed, true);
        case Op::powr: return PowrBackward(z, a, b, a_fixed, b_fixed);
    }
    return true;
}

}  // namespace model
