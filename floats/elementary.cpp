#include "floats/elementary.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "floats/elementary_tables.h"
#include "floats/float_bits.h"

// Notation of the proofs: u = 2^-53, the unit roundoff; a rounded sum or
// product of doubles is the exact one times (1 + d) with |d| <= u, or
// exact (Sterbenz: a - b for b/2 <= a <= 2b; a product by a power of 2;
// a sum or product whose exact value fits in 53 bits, as does a multiple
// of 2^q below 2^(q+53)). "Error" is absolute unless said relative. Every
// function ends with one rounding of a sum hi + lo whose exact value v
// lies within a relative D of f(x); then |F - f| <= ulp(f)/2 + D·|f|, and
// D·|f| <= D·2^53·ulp(f): the bound in ulps is 1/2 + 2^53·D. (Rounding v
// is within half an ulp of v, and the half ulp of v is the half ulp of f,
// or of a neighbouring binade when v and f straddle a power of 2; then
// the rounded value is that power of 2, within D·|f| of f.)
namespace floats {
namespace {

using namespace tables;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Pairs of doubles: hi + lo, the error-free transformations.
struct Pair {
    double hi;
    double lo;
};

// a + b = s.hi + s.lo exactly (Knuth).
Pair TwoSum(double a, double b) {
    const double s = a + b;
    const double b_virtual = s - a;
    const double a_virtual = s - b_virtual;
    return {s, (a - a_virtual) + (b - b_virtual)};
}

// The same when a == 0 or |a| >= |b| (Dekker).
Pair FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a·b = p.hi + p.lo exactly, for |a|, |b| below 2^995 and a product above
// 2^-969 (Dekker's product, with Veltkamp's halves of 26 bits).
Pair TwoProduct(double a, double b) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = splitter * a, cb = splitter * b;
    const double a1 = ca - (ca - a), a2 = a - a1;
    const double b1 = cb - (cb - b), b2 = b - b1;
    return {p, ((a1 * b1 - p) + a1 * b2 + a2 * b1) + a2 * b2};
}

// 2^e for a normal exponent, from its bits.
double PowerOfTwo(int e) { return DoubleOf(static_cast<std::uint64_t>(e + 1023) << 52); }

// v·2^e rounded once, for 1/2 <= |v| < 2: an exact product within the
// normal range, infinities above it, and below it one product that
// rounds into the subnormals (after an exact one).
double Scaled(double v, int e) {
    if (e > 1024) return v * infinity;
    if (e < -1078) return v * 0.0;
    if (e > 1000) return v * PowerOfTwo(1000) * PowerOfTwo(e - 1000);
    if (e < -1020) return v * PowerOfTwo(e + 60) * PowerOfTwo(-60);
    return v * PowerOfTwo(e);
}

// The whole number nearest v, ties to even, for |v| < 2^51: exact, the
// sum with 1.5·2^52 rounding away the fraction.
double Nearest(double v) { return (v + 0x1.8p52) - 0x1.8p52; }

// The biased exponent field and the significand field.
int ExponentField(std::uint64_t bits) { return static_cast<int>((bits >> 52) & 0x7ff); }
constexpr std::uint64_t significand_mask = (std::uint64_t{1} << 52) - 1;

// ---------------------------------------------------------------------------
// Exp
//
// x = k·c + r with c = ln2/64 and k the integer nearest x·64/ln2; k = 64K + j
// with 0 <= j < 64, so that e^x = 2^K · 2^(j/64) · e^r.
//
// c = c_hi + c_lo, c_hi of 36 bits. |k| < 2^17 (|x| < 746), so k·c_hi is
// exact; x - k·c_hi is a multiple of ulp(x) (a divisor of 2^-42 since
// |x| < 2^10, or k = 0 and it is x) below 2^-7 in size, of at most 53
// bits: exact. r = (x - k·c_hi) - k·c_lo is rounded once: with |r| < 2^-7,
// an error under 2^-61; k·c_lo (below 2^-28.6) is rounded by under 2^-82,
// and k·(c - c_hi - c_lo) is below 2^17·2^-99. The rounding of x·64/ln2
// (relative u, at most 2^-37 of its size) moves k by at most one from the
// nearest, so |r| <= (1/2 + 2^-37)·c < 0.00543 < 2^-7.52.
//
// e^r - 1 = r + q + R with q = r^2/2 + ... + r^6/720 and |R| <= 1.01·
// |r|^7/5040 < 2^-64.9. q is computed as r^2·((1/2 + r/6) + r^2·((1/24 +
// r/120) + r^2/720)): below 2^-16, within a relative 4.2u (the sum about
// 1/2 carries its own rounding and that of r/6 at 2^-9 of its weight, the
// rest is below 2^-18 of it; then r^2 and the product), so within 2^-66.9.
// p = r + q rounds by under 2^-61 (|p| < 2^-7). So p is within 2^-61 +
// 2^-61 + 2^-64.9 + 2^-66.9 + 2^-81 < 2^-59.9 of e^r - 1 at the exact r
// (e^r - 1 moves with r at rate e^r < 1.006).
//
// T = T_hi + T_lo = 2^(j/64) within 2^-106, 1 <= T_hi < 2, |T_lo| <= 2^-53.
// v = T_hi + (T_lo + T_hi·p): T_hi·p (below 2^-6.5) rounds by 2^-60, the
// sum with T_lo (below 2^-6) by 2^-60; T_lo·p (below 2^-60.5) is left
// out; T_hi times the error of p adds 2^-58.9. v is within
// 2^-58.9 + 2^-60 + 2^-60 + 2^-60.5 < 2^-57.7 of T·e^r, which is above
// e^-0.00543 > 0.994: a relative D < 2^-57.7, and an error of at most
// 1/2 + 2^53·2^-57.7 < 0.54 ulp. v·2^K is exact in the normal range; below
// it, it is v rounded a second time, to a coarser grid (2^-1074, at least
// twice v's spacing times 2^K): within 1/2 + 1/4 + 2^-4.7 < 0.8 of 2^-1074.
//
// Exp(0) = T_hi = 1: r = 0, q = 0, p = 0.
// ---------------------------------------------------------------------------

constexpr double c_hi = 0x1.62e42fefa0000p-7;
constexpr double c_lo = 0x1.cf79abc9e3b3ap-46;
constexpr double inverse_c = 0x1.71547652b82fep+6;  // 64/ln2
constexpr double exp_overflow = 0x1.62e42fefa39efp+9;  // 709.782712893384, below ln(DBL_MAX)
constexpr double exp_underflow = -0x1.74910d52d3052p+9;  // -745.1332191019412, ln 2^-1075

// The nearest integer to x·64/ln2 and the reduced r = x - k·c, rounded;
// also the rest, exact, of the second step for the callers that keep it.
struct Reduced {
    int k;
    double r;
    double rest;
};

inline Reduced ReduceByLn2Over64(double x, bool keep_rest) {
    const double kd = Nearest(x * inverse_c);
    const double r_hi = x - kd * c_hi;
    if (!keep_rest) return {static_cast<int>(kd), r_hi - kd * c_lo, 0};
    const Pair r = TwoSum(r_hi, -(kd * c_lo));
    return {static_cast<int>(kd), r.hi, r.lo};
}

// T·e^r for x = 64K + j: v, and K.
inline double ExpWithoutScale(double x, int& K) {
    const Reduced red = ReduceByLn2Over64(x, false);
    const int j = red.k & 63;
    K = (red.k - j) / 64;
    const double r = red.r, r2 = r * r;
    // e^r - 1 - r = r^2·((1/2 + r/6) + r^2·((1/24 + r/120) + r^2/720)).
    const double q = r2 * ((0.5 + r * (1.0 / 6)) + r2 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720)));
    const double p = r + q;
    const double t_hi = exp_table[j][0], t_lo = exp_table[j][1];
    return t_hi + (t_lo + t_hi * p);
}

}  // namespace

double Exp(double x) {
    int K;
    // Within ±708, 2^K is a normal double and v·2^K one product, rounded
    // only below the normal range.
    if (x < 708 && x > -708) {
        const double v = ExpWithoutScale(x, K);
        return v * PowerOfTwo(K);
    }
    if (x != x) return x;
    if (x > exp_overflow) return infinity;
    if (x < exp_underflow) return 0;
    const double v = ExpWithoutScale(x, K);
    return Scaled(v, K);
}

// ---------------------------------------------------------------------------
// Log
//
// x = 2^e·m' with m' in [3/4, 3/2), and r (9 bits, or 1) from log_table:
// ln x = e·ln2 + ln(1/r) + ln(1 + z) with z = m'·r - 1, |z| <= 2^-7.
//
// z exactly in two parts: a = m' to 44 bits (m' itself when r = 1), a·r
// exact (53 bits) and within 2^-7 + 2^-42 of 1, so that z_hi = a·r - 1 is
// exact (Sterbenz); z_lo = (m' - a)·r (9 bits by 9) is exact. When r = 1,
// z_hi = m' - 1 and z_lo = 0.
//
// ln2 = L2_hi + L2_lo, L2_hi a multiple of 2^-43 of 42 bits; ln(1/r) =
// L_hi + L_lo, L_hi a multiple of 2^-43. |e| < 2^11: H = e·L2_hi + L_hi is
// a multiple of 2^-43 below 2^10, exact. H + z_hi = s + s_lo exactly.
//
// t = ln(1 + z) - z = -z^2/2 + z^3/3 - ... to z^9, computed at z = z_hi +
// z_lo rounded (within 2^-53·|z|) as z^2·((( -1/2 + z/3) + z^2·(-1/4 +
// z/5)) + z^4·((-1/6 + z/7) + z^2·(-1/8 + z/9))). The terms left out come
// to at most 1.01·|z|^10/10 < |z|·2^-66.3. |t| <= 1.006·z^2/2 <= |z|·
// 2^-7.99, within a relative 5.2u (the sum about -1/2 carries its
// roundings and that of z/3 at 2^-8 of its weight; z^2 and the product),
// that is within |z|·2^-58.6; z rounded moves t by |z|·2^-61. So t is
// within |z|·2^-58.3 of its value.
//
// Result: s + tail, tail = ((s_lo + z_lo) + (e·L2_lo + L_lo)) + t.
// The table and ln2 are within 2^-97 + 2^11·2^-97, and e·L2_lo rounds by
// under 2^-87 (it is below 2^-33.4).
//
// When e = 0 and r = 1 (m' within 2^-7 of 1): H = 0, s = z_hi = z, s_lo
// = z_lo = 0 and the tail is t: the result is z + t rounded once, within
// |z|·2^-58.3 of ln(1 + z), which is at least |z|·(1 - 2^-8):
// D < 2^-58.2.
// Otherwise |ln x| >= -ln(1 - 2^-8) > 2^-8.01 (e = 0: m' out of [1 -
// 2^-8, 1 + 2^-7)), or |ln x| > ln2 - ln(3/2) > 2^-1.9 (e != 0). There
// |z| <= 0.00457 < 2^-7.77 (the pieces with r != 1), |t| < 2^-16.5 and t
// is within 5.2u·2^-16.5 + 2^-7.77·2^-61 < 2^-66.8; each of the four sums
// in the tail, below 2^-16.4, rounds by under 2^-70 (beside a sum above
// 1/4 when e != 0); in all under 2^-66.8 + 4·2^-70 + 2^-86 < 2^-66.4:
// D < 2^-58.4. Either way, at most 1/2 + 2^53·2^-58.2 < 0.53 ulp.
//
// Log(1) = 0: e = 0, m' = 1, r = 1, z = 0 and t = 0.
// ---------------------------------------------------------------------------

namespace {

constexpr double ln2_hi = 0x1.62e42fefa3800p-1;
constexpr double ln2_lo = 0x1.ef35793c76730p-45;

// For x normal and positive, and e the power of 2 it was scaled by.
inline double LogOfNormal(std::uint64_t bits, int e) {
    e += ExponentField(bits) - 1023;
    const int j = static_cast<int>((bits >> 45) & 127);
    double m = DoubleOf((bits & significand_mask) | (std::uint64_t{1023} << 52));
    if (j >= 64) {
        m *= 0.5;
        e += 1;
    }
    const double r = log_table[j][0];
    // m' to 44 bits; about 1 (r = 1), m' whole.
    const std::uint64_t keep = r == 1 ? ~std::uint64_t{0} : ~std::uint64_t{0x1ff};
    const double a = DoubleOf(BitsOf(m) & keep);
    const double z_hi = a * r - 1, z_lo = (m - a) * r;
    const double z = z_hi + z_lo, z2 = z * z, z4 = z2 * z2;
    // ln(1 + z) - z = z^2·(((-1/2 + z/3) + z^2·(-1/4 + z/5)) + z^4·((-1/6 + z/7) + z^2·(-1/8 + z/9))).
    const double t = z2 * (((-0.5 + z * (1.0 / 3)) + z2 * (-0.25 + z * 0.2)) +
                           z4 * ((-1.0 / 6 + z * (1.0 / 7)) + z2 * (-0.125 + z * (1.0 / 9))));
    const double ed = e;
    const Pair s = TwoSum(ed * ln2_hi + log_table[j][1], z_hi);
    const double tail = ((s.lo + z_lo) + (ed * ln2_lo + log_table[j][2])) + t;
    return s.hi + tail;
}

}  // namespace

double Log(double x) {
    const std::uint64_t bits = BitsOf(x);
    // Positive and normal, +inf aside: one comparison of the bits.
    if (bits - 0x0010000000000000 < 0x7fe0000000000000) return LogOfNormal(bits, 0);
    if (x != x) return x;
    if (x < 0) return nan;
    if (x == 0) return -infinity;
    if (x == infinity) return infinity;
    return LogOfNormal(BitsOf(x * 0x1p54), -54);  // subnormal, scaled by 2^54
}

// ---------------------------------------------------------------------------
// Sin and Cos
//
// |x| = k·pi/2 + r with k the integer nearest |x|·2/pi, r = r_hi + r_lo;
// sin and cos of x from those of r by the quarter k mod 4.
//
// r cannot be small: for |x| in the binade [2^E, 2^(E+1)), x = M·2^(E-52)
// with M < 2^53, and |x·2/pi - k| >= min over 0 < M < 2^53 of ||M·a_E||,
// a_E the fraction of 2^(E-52)·2/pi, which is ||q·a_E|| for the largest
// denominator q below 2^53 of a_E's convergents. The tests compute it for
// every binade: |x - k·pi/2| > 2^-60.9 for every double beyond pi/4.
//
// |x| < 2^20: pi/2 = P1 + P2 + P3 + P4 (P1 to P3 of 32 bits; the rest is
// below 2^-159); k < 2^20, so k·P1, k·P2 and k·P3 are exact. |x| - k·P1
// is a multiple of ulp(x) (a divisor of 2^-31) below 1 in size: exact.
// Two exact sums take off k·P2 and k·P3; k·P4 (below 2^-83) is rounded
// by 2^-136, and the two rests and it are summed within 2^-150: r is
// within 2^-135 + 2^20·2^-159 < 2^-134 of |x| - k·pi/2, a relative
// 2^-73.
//
// |x| >= 2^20: in integers. The bits of 2/pi of weights 2^1 to 2^-190 in
// 2^(E-52)·2/pi (those above give multiples of 4) times M: a product whose
// bits of weights 2^1 and 2^0 are k mod 4 (k the whole part, or the next
// when the fraction is 1/2 or more) and whose lower bits are the fraction
// f = |x|·2/pi - k, within 2^53·2^-190 = 2^-137. f to 106 bits (a
// relative 2^-105) times pi/2 in pairs (2^-104): r within a relative
// 2^-103 + 2^-136.3/2^-60.9 < 2^-75.
//
// The kernel: |r| <= pi/4·(1 + 2^-32) = a + d, a = i/64 for the nearest i
// (0 to 50), d = d_hi + r_lo with d_hi = r_hi - a exact (Sterbenz, or
// i = 0), |d| <= 2^-7 + 2^-60.
//   sin(a + d) = S + C·d + (S·(cos d - 1) + C·(sin d - d))
//   cos(a + d) = C - S·d + (C·(cos d - 1) - S·(sin d - d))
// S, C = sin a, cos a from the table (pairs within 2^-106). sin d - d =
// d^3·(-1/6 + d^2/120 - d^4/5040), the next term below 2^-81.5, below
// 2^-23.6 and computed within 2^-74 (d rounded, within 2^-61, moves it by
// 2^-76); cos d - 1 = d^2·(-1/2 + d^2/24 - d^4/720), the next below
// 2^-71.3, below 2^-15 and computed within 2^-66.4 (d rounded moves it by
// 2^-68): within 2^-65.6 in all. C_hi·d_hi (or S_hi·d_hi) is exact in two parts, and so is its
// sum with S_hi (C_hi); the rest - the two rounding errors, S_lo (C_lo),
// C_hi·r_lo (S_hi·r_lo), C_lo·d_hi (S_lo·d_hi) and the two terms above
// times S_hi and C_hi - is below 2^-15.4; its products round by 2^-69
// and 2^-77, its first five sums (below 2^-51) by 2^-104, its last two by
// 2^-69 (S_lo·(cos d - 1), C_lo·(sin d - d) and C_lo·r_lo, under 2^-68,
// are left out). So hi + rest is within 0.71·2^-65.6 + 2^-69 + 2·2^-69 +
// 2^-68 < 2^-65.3 of the function of r.
// For sin with i = 0 (S = 0, C = 1) the sum is d_hi + (r_lo + (sin d -
// d)), within |d|·2^-67 of sin d >= |d|·(1 - 2^-15): D < 2^-66.9.
// Otherwise sin |r| > sin(2^-7) > 2^-7.01, cos r > 0.70: D < 2^-58.2.
// The reduction's relative error moves sin r and cos r relatively by at
// most 1.12 times as much (sin r >= 0.9·|r| and |r·sin r| <= cos r on
// [0, pi/4]). At most 1/2 + 2^53·(2^-58.2 + 2^-72.8) < 0.53 ulp.
//
// Sin(±0) = ±0 and Cos(0) = 1: below 2^-27, sin x rounds to x and cos x
// to 1.
// ---------------------------------------------------------------------------

namespace {

constexpr double pio2_1 = 0x1.921fb54400000p+0;
constexpr double pio2_2 = 0x1.0b4611a600000p-34;
constexpr double pio2_3 = 0x1.3198a2e000000p-69;
constexpr double pio2_4 = 0x1.b839a252049c1p-104;
constexpr double pio2_hi = 0x1.921fb54442d18p+0;
constexpr double pio2_lo = 0x1.1a62633145c07p-54;
constexpr double two_over_pi_double = 0x1.45f306dc9c883p-1;

struct Quarter {
    int k;  // mod 4
    double r_hi;
    double r_lo;
};

// a·b = hi·2^64 + lo.
void Multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
    lo = (middle << 32) | (p00 & 0xffffffff);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// 64 bits of the stream of 2/pi from its bit `at` (0: the first bit of
// the word of zeros).
std::uint64_t TwoOverPiBits(int at) {
    const int word = at / 64, shift = at % 64;
    if (shift == 0) return two_over_pi[word];
    return (two_over_pi[word] << shift) | (two_over_pi[word + 1] >> (64 - shift));
}

Quarter ReduceLarge(double magnitude) {
    const std::uint64_t bits = BitsOf(magnitude);
    const int s = ExponentField(bits) - 1023 - 52;  // magnitude = M·2^s, s >= -32
    const std::uint64_t m = (bits & significand_mask) | (std::uint64_t{1} << 52);
    // The window: the bit of 2/pi of weight 2^-(s-1) after the point (2^1
    // in 2^s·2/pi), and the 191 after it; the stream's bit 63 is 2/pi's
    // first after the point.
    const int at = s - 1 + 63;
    const std::uint64_t w0 = TwoOverPiBits(at), w1 = TwoOverPiBits(at + 64), w2 = TwoOverPiBits(at + 128);
    // m·(w0, w1, w2): the low three words of the product, p2 p1 p0.
    std::uint64_t h2, l2, h1, l1, h0, l0;
    Multiply64(m, w2, h2, l2);
    Multiply64(m, w1, h1, l1);
    Multiply64(m, w0, h0, l0);
    const std::uint64_t p0 = l2;
    std::uint64_t p1 = h2 + l1;
    const std::uint64_t carry = p1 < h2 ? 1 : 0;
    const std::uint64_t p2 = h1 + l0 + carry;  // the bits above are multiples of 4 and go
    // Bits 191 and 190: the whole part mod 4; below them the fraction.
    int k = static_cast<int>(p2 >> 62);
    std::uint64_t f2 = p2 & ((std::uint64_t{1} << 62) - 1), f1 = p1, f0 = p0;
    const bool negative = (f2 >> 61) != 0;  // f >= 1/2: k + 1 is nearer
    if (negative) {
        k += 1;
        // 2^190 - f over the three words.
        f0 = ~f0 + 1;
        f1 = ~f1 + (f0 == 0 ? 1 : 0);
        f2 = ((~f2) + ((f0 == 0 && f1 == 0) ? 1 : 0)) & ((std::uint64_t{1} << 62) - 1);
    }
    // |f|·2^190 = f2·2^128 + f1·2^64 + f0, f2 below 2^61: normalised so
    // that its first bit is the top bit of g2.
    int scale = -190;
    std::uint64_t g2 = f2, g1 = f1, g0 = f0;
    while (g2 == 0 && (g1 != 0 || g0 != 0)) {
        g2 = g1, g1 = g0, g0 = 0;
        scale -= 64;
    }
    if (g2 == 0) return {k & 3, 0, 0};
    const int lead = std::countl_zero(g2);
    if (lead > 0) {
        g2 = (g2 << lead) | (g1 >> (64 - lead));
        g1 = (g1 << lead) | (g0 >> (64 - lead));
    }
    scale -= lead;
    // g2·2^64 + g1 = |f|·2^(128 - scale... ): hi the first 53 bits, lo the next 53.
    const double f_hi = static_cast<double>(g2 >> 11) * PowerOfTwo(scale + 128 + 11);
    const double f_lo =
        static_cast<double>(((g2 & 0x7ff) << 42) | (g1 >> 22)) * PowerOfTwo(scale + 128 + 11 - 53);
    const Pair product = TwoProduct(f_hi, pio2_hi);
    const double rest = product.lo + (f_hi * pio2_lo + f_lo * pio2_hi);
    const Pair r = FastTwoSum(product.hi, rest);
    return negative ? Quarter{k & 3, -r.hi, -r.lo} : Quarter{k & 3, r.hi, r.lo};
}

Quarter Reduce(double magnitude) {
    if (magnitude <= 0x1.921fb54442d18p-1) return {0, magnitude, 0};  // pi/4 rounded down
    if (magnitude >= 0x1p20) return ReduceLarge(magnitude);
    const double kd = Nearest(magnitude * two_over_pi_double);
    const double r1 = magnitude - kd * pio2_1;
    const Pair a = TwoSum(r1, -(kd * pio2_2));
    const Pair b = TwoSum(a.hi, -(kd * pio2_3));
    const double rest = (a.lo + b.lo) - kd * pio2_4;
    const Pair r = TwoSum(b.hi, rest);
    return {static_cast<int>(kd) & 3, r.hi, r.lo};
}

// sin r (cosine false) or cos r for 0 <= r_hi, |r| <= pi/4·(1 + 2^-32):
// the pair hi + rest whose one rounding is the kernel's value.
Pair KernelPair(double r_hi, double r_lo, bool cosine) {
    const int i = static_cast<int>(Nearest(r_hi * 64));
    const double d_hi = r_hi - i * (1.0 / 64);
    const double d = d_hi + r_lo;
    const double d2 = d * d;
    const double sin_rest = d2 * d * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040)));
    const double cos_rest = d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720)));
    const double* row = sincos_table[i];
    const double s_hi = row[0], s_lo = row[1], c_hi = row[2], c_lo = row[3];
    if (!cosine) {
        const Pair p = TwoProduct(c_hi, d_hi);
        const Pair s = TwoSum(s_hi, p.hi);
        const double rest =
            ((((((s.lo + p.lo) + s_lo) + c_hi * r_lo) + c_lo * d_hi) + s_hi * cos_rest) + c_hi * sin_rest);
        return {s.hi, rest};
    }
    const Pair p = TwoProduct(s_hi, d_hi);
    const Pair s = TwoSum(c_hi, -p.hi);
    const double rest =
        ((((((s.lo - p.lo) + c_lo) - s_hi * r_lo) - s_lo * d_hi) + c_hi * cos_rest) - s_hi * sin_rest);
    return {s.hi, rest};
}

// sin r (cosine false) or cos r for |r| <= pi/4·(1 + 2^-32).
double Kernel(double r_hi, double r_lo, bool cosine) {
    bool flip = false;
    if (r_hi < 0) {
        r_hi = -r_hi, r_lo = -r_lo;
        flip = !cosine;
    }
    const Pair pair = KernelPair(r_hi, r_lo, cosine);
    const double v = pair.hi + pair.lo;
    return flip ? -v : v;
}

// sin |x| (cosine false) or cos |x|.
double OfMagnitude(double magnitude, bool cosine) {
    const Quarter q = Reduce(magnitude);
    const int quarter = (q.k + (cosine ? 1 : 0)) & 3;
    // sin(k·pi/2 + r): sin r, cos r, -sin r, -cos r; cos x = sin(x + pi/2).
    const double v = Kernel(q.r_hi, q.r_lo, (quarter & 1) != 0);
    return (quarter & 2) != 0 ? -v : v;
}

}  // namespace

double Sin(double x) {
    if (!(x - x == 0)) return nan;  // at ±inf and NaN
    const double magnitude = x < 0 ? -x : x;
    if (magnitude < 0x1p-27) return x;  // sin x - x below |x|·2^-55.5
    const double v = OfMagnitude(magnitude, false);
    return x < 0 ? -v : v;
}

double Cos(double x) {
    if (!(x - x == 0)) return nan;  // at ±inf and NaN
    const double magnitude = x < 0 ? -x : x;
    if (magnitude < 0x1p-27) return 1;  // 1 - cos x below 2^-55
    return OfMagnitude(magnitude, true);
}

// ---------------------------------------------------------------------------
// Tan
//
// |x| < 2^-27: x (tan x within |x|^3/3·(1 + 2^-50) < |x|·2^-55.5 of it:
// under 0.17 ulp, no rounding being done).
// Otherwise |x| = k·pi/2 + r as for Sin and Cos, and tan|x| = tan r for an
// even k, -cot r = -cos r / sin r for an odd one: a quotient of sin|r| and
// cos r, its sign that of r (times -1 for an odd k). The kernel's pairs
// before their one rounding: sin|r| within 2^-65.3 of it where i > 0 (sin
// |r| > 2^-7.01: a relative 2^-58.2) and within a relative 2^-66.9 where
// i = 0; cos r within 2^-65.3 of cos r > 0.70, a relative 2^-64.7. Each
// is made a normalised pair by an exact sum (its rest is under 2^-8 of
// its first part). Their quotient N/D in pairs (q = N_hi/D_hi, the
// residual N_hi - q·D_hi exact in two parts, N_lo and q·D_lo rounded into
// it, over D_hi) is within a relative 2^-100 of N/D, which is within
// (2^-58.2 + 2^-64.7)(1 + 2^-57) < 2^-58.18 of the quotient at the
// reduced r. r itself is within a relative 2^-73 of |x| - k·pi/2, which
// moves tan r or cot r relatively by at most 2|dr|/|sin 2r| <= (pi/2)·
// 2^-73 (2|r| <= pi/2, where 2|r|/sin 2|r| <= pi/2): D < 2^-58.1, at most
// 1/2 + 2^53·2^-58.1 < 0.53 ulp. |r| > 2^-60.9: |tan x| lies between 2^-62
// and 2^61, never subnormal nor beyond the doubles.
//
// Tan(±0) = ±0.
// ---------------------------------------------------------------------------

double Tan(double x) {
    if (!(x - x == 0)) return nan;  // at ±inf and NaN
    const double magnitude = x < 0 ? -x : x;
    if (magnitude < 0x1p-27) return x;
    const Quarter q = Reduce(magnitude);
    const bool r_negative = q.r_hi < 0;
    const double r_hi = r_negative ? -q.r_hi : q.r_hi, r_lo = r_negative ? -q.r_lo : q.r_lo;
    const Pair s = KernelPair(r_hi, r_lo, false), c = KernelPair(r_hi, r_lo, true);
    const bool odd = (q.k & 1) != 0;
    const Pair n = FastTwoSum(odd ? c.hi : s.hi, odd ? c.lo : s.lo);
    const Pair d = FastTwoSum(odd ? s.hi : c.hi, odd ? s.lo : c.lo);
    const double quotient = n.hi / d.hi;
    const Pair back = TwoProduct(quotient, d.hi);
    const double rest = ((((n.hi - back.hi) - back.lo) + n.lo) - quotient * d.lo) / d.hi;
    const double v = quotient + rest;
    // tan|x| = ±v: minus for a negative r, and again for an odd k.
    const bool minus = r_negative != odd;
    return (x < 0) != minus ? -v : v;
}

// ---------------------------------------------------------------------------
// Atan
//
// |x| < 2^-27: x (atan x within |x|^3/3 < |x|·2^-55.5 of it).
// |x| < 1/16: x + x^3·(-1/3 + x^2/5 - ... - x^12/15): the series
// alternates with falling terms, so the first left out, x^17/17, bounds
// the rest: below |x|·2^-68. The part after x is below |x|·2^-9.58 and
// rounded within a relative 9u: |x|·2^-59.4. The sum is within
// |x|·2^-59.3 of atan x >= |x|·(1 - 2^-9.5): D < 2^-59.2.
// 1/16 <= |x| < 16: c the centre of x's piece (atan_table), atan x =
// atan c + atan t with t = (x - c)/(1 + x·c), |t| <= 2^-5 (largest at
// x = 1: 1/16 over 2). x - c is exact (Sterbenz: x within 1/16 of c
// relatively); 1 + x·c is exact in pairs to 2^-104 (x in 48 + 5 bits,
// each part times c exact); t as a pair within a relative 2^-103 (the
// quotient's residual exactly). atan t - t = t^3·(-1/3 + ... - t^8/11),
// the next term below 2^-68.7; below 2^-16.6, rounded within 7u: 2^-66.8;
// t_lo's part in it below 2^-68. atan c + t_hi: one exact sum; the rest
// (below 2^-16.5) summed within 3·2^-70.5. In all 2^-65.8 beside atan x
// >= atan(1/16) > 2^-4.01: D < 2^-61.8.
// |x| >= 16: atan x = pi/2 - atan y, y = 1/x as a pair (its rounding
// error exactly: 1 - y·x in two exact parts; beyond 2^53 it is below
// 2^-106 and left out), |y| <= 1/16, atan y - y to y^15 (the next below
// 2^-72), below 2^-13.6 and within 8u: 2^-63.6; pi/2 - y exact in pairs;
// the result above 1.5: D < 2^-64.
// At most 1/2 + 2^53·2^-59.2 < 0.52 ulp.
// ---------------------------------------------------------------------------

namespace {

// atan t - t for |t| <= 1/16, through t^15 (t^13 suffices below 2^-5).
double AtanRest(double t, bool short_series) {
    const double t2 = t * t;
    if (short_series)
        return t2 * t * (-1.0 / 3 + t2 * (1.0 / 5 + t2 * (-1.0 / 7 + t2 * (1.0 / 9 + t2 * (-1.0 / 11)))));
    return t2 * t *
           (-1.0 / 3 +
            t2 * (1.0 / 5 + t2 * (-1.0 / 7 + t2 * (1.0 / 9 + t2 * (-1.0 / 11 + t2 * (1.0 / 13 + t2 * (-1.0 / 15)))))));
}

// atan x for 1/16 <= x < 16 as the pair hi + rest whose one rounding is
// Atan's value: atan c + atan((x - c)/(1 + x·c)).
Pair AtanOfPiece(double x) {
    const std::uint64_t bits = BitsOf(x);
    const int e = ExponentField(bits) - 1023;  // -4 to 3
    const int i = (e + 4) * 8 + static_cast<int>((bits >> 49) & 7);
    const double* row = atan_table[i];
    const double c = row[0];
    const double n = x - c;
    // 1 + x·c: x = x1 + x2 with x1 of 48 bits, each part times c exact.
    const double x1 = DoubleOf(bits & ~std::uint64_t{0x1f});
    const double x2 = x - x1;
    const Pair d1 = TwoSum(1, x1 * c);
    const Pair d = FastTwoSum(d1.hi, d1.lo + x2 * c);
    const double t_hi = n / d.hi;
    const Pair back = TwoProduct(t_hi, d.hi);
    const double t_lo = (((n - back.hi) - back.lo) - t_hi * d.lo) / d.hi;
    const Pair s = TwoSum(row[1], t_hi);
    return {s.hi, ((s.lo + row[2]) + t_lo) + AtanRest(t_hi, true)};
}

double AtanOfMagnitude(double x) {
    if (x < 0x1p-27) return x;
    if (x < 0.0625) return x + AtanRest(x, false);
    if (x >= 16) {
        const double y = 1 / x;
        const Pair p = x < 0x1p53 ? TwoProduct(y, x) : Pair{1, 0};
        // Beyond 2^53, y's rounding error is below 2^-106 (and x·2^27 could
        // overflow in the product).
        const double y_lo = x < 0x1p53 ? ((1 - p.hi) - p.lo) / x : 0;
        const Pair s = TwoSum(pio2_hi, -y);
        return s.hi + (((s.lo + pio2_lo) - y_lo) - AtanRest(y, false));
    }
    const Pair p = AtanOfPiece(x);
    return p.hi + p.lo;
}

}  // namespace

double Atan(double x) {
    if (x != x) return x;
    return x < 0 ? -AtanOfMagnitude(-x) : AtanOfMagnitude(x);
}

// ---------------------------------------------------------------------------
// Atan2
//
// The zeros, the infinities and NaN as std::atan2. Otherwise, with u the
// smaller of |x| and |y| and w the larger, t = u/w <= 1, and the angle in
// [0, pi] is atan t (x > 0, |y| <= |x|), pi/2 - atan t (x > 0, |y| > |x|),
// pi/2 + atan t (x < 0, |y| > |x|) or pi - atan t (x < 0, |y| <= |x|); its
// sign is y's. Beside a sum A ± atan t the angle is at least pi/4 and atan
// t at most pi/4.
// t < 2^-60 (u·2^60 < w): atan t = t·(1 - d), 0 <= d < t^2/3 < 2^-121.
// The first case is u/w rounded once (within half an ulp of t, and of
// atan t but for 2^-121·atan t: 1/2 + 2^-68 ulp, below the normal range
// too, where the quotient is rounded once to the subnormals); the others
// are A_hi + (A_lo ± t), A = pi/2 or pi as a pair within 2^-107, t
// rounded within 2^-113 and the sum within 2^-106: a relative D < 2^-104.
// Otherwise u and w scaled by one power of 2 to w in [1, 2) (exact: the
// scaled u is at least 2^-60), and t = q + l with q = u/w rounded, in
// [2^-62, 1], and l the residual u - q·w (exact in two parts) over w,
// rounded: within 2^-106·t. atan t as a normalised pair a: below 1/16,
// q + (AtanRest(q) + l/(1 + q^2)), Atan's series (within q·2^-59.3 with
// its truncation) with the derivative's term for l (its own error and the
// second-order term below q·2^-103) and one more rounding, within
// q·2^-62.5: within q·2^-59.14 of atan t >= q·(1 - 2^-9.5), a relative
// 2^-59.13; from 1/16 on Atan's pieces with the term for l added into
// their rest (2^-65.8 + 2^-69.5 beside atan t > 2^-4.01: 2^-61.7). Then
// the pair's sum rounded once (first case) or A ± a in pairs (A_hi ± a_hi
// exact in two parts, the rest, under 2^-51, rounded twice within 2^-103):
// D < 2^-59.1 in every case, at most 1/2 + 2^53·2^-59.1 < 0.52 ulp.
// ---------------------------------------------------------------------------

namespace {

// atan(q + l) for q in [2^-62, 1] and |l| <= 2^-53·q, as a normalised pair.
Pair AtanPair(double q, double l) {
    const double correction = l / (1 + q * q);
    if (q < 0.0625) return FastTwoSum(q, AtanRest(q, false) + correction);
    const Pair p = AtanOfPiece(q);
    return FastTwoSum(p.hi, p.lo + correction);
}

// The angle in [0, pi] of (±ax, ay) for ax, ay finite and positive, the
// minus sign when `left`.
double AngleOfMagnitudes(double ay, double ax, bool left) {
    const bool steep = ay > ax;
    double u = steep ? ax : ay, w = steep ? ay : ax;
    // The angle is A + atan t, or A - atan t when `minus`.
    const double a_hi = steep ? pio2_hi : left ? 2 * pio2_hi : 0;
    const double a_lo = steep ? pio2_lo : left ? 2 * pio2_lo : 0;
    const bool minus = steep != left;
    if (!(u * 0x1p60 >= w)) {
        const double t = u / w;
        if (a_hi == 0) return t;
        return a_hi + (a_lo + (minus ? -t : t));
    }
    std::uint64_t bits = BitsOf(w);
    if (ExponentField(bits) == 0) {  // w subnormal, and u too
        u *= 0x1p54, w *= 0x1p54;
        bits = BitsOf(w);
    }
    int e = ExponentField(bits) - 1023;
    if (e == 1023) {
        u *= 0.5, w *= 0.5;
        e = 1022;
    }
    const double scale = PowerOfTwo(-e);
    u *= scale, w *= scale;
    const double q = u / w;
    const Pair back = TwoProduct(q, w);
    const double l = ((u - back.hi) - back.lo) / w;
    const Pair a = AtanPair(q, l);
    if (a_hi == 0) return a.hi + a.lo;
    const Pair s = TwoSum(a_hi, minus ? -a.hi : a.hi);
    return s.hi + ((s.lo + a_lo) + (minus ? -a.lo : a.lo));
}

}  // namespace

double Atan2(double y, double x) {
    if (x != x || y != y) return x + y;
    const bool negative = (BitsOf(y) >> 63) != 0, left = (BitsOf(x) >> 63) != 0;
    const double ay = negative ? -y : y, ax = left ? -x : x;
    double v;
    if (ay == 0) v = left ? 2 * pio2_hi : 0;
    else if (ax == 0) v = pio2_hi;
    else if (ay == infinity) v = ax == infinity ? AngleOfMagnitudes(1, 1, left) : pio2_hi;
    else if (ax == infinity) v = left ? 2 * pio2_hi : 0;
    else v = AngleOfMagnitudes(ay, ax, left);
    return negative ? -v : v;
}

// ---------------------------------------------------------------------------
// Tanh
//
// |x| < 2^-27: x (tanh x within |x|^3/3 < |x|·2^-55.5 of it).
// |x| < 1/16: x + x^3·(-1/3 + 2x^2/15 - ... ), the series of tanh to x^13
// (it alternates with falling terms below pi/2; the first left out, under
// 0.0015·x^15, is below |x|·2^-65.4); the part after x is below
// |x|·2^-9.58 and rounded within a relative 8u: D < 2^-59.5.
// 1/16 <= |x| < 22: E = e^(2|x|) as a pair within a relative 2^-66 (Exp's
// reduction with the rounding of r kept exactly, e^r - 1 to r^7 as r + q
// exactly in two parts, q within 2^-66.2, and 2^(j/64)·(1 + p) in pairs),
// tanh = (E - 1)/(E + 1): E - 1 and E + 1 in pairs within a relative
// 2^-66·E/(E - 1) < 2^-62.9 (E >= e^(1/8)), their quotient in pairs
// (its residual exactly) within 2^-100: D < 2^-62.7.
// |x| >= 22: ±1, within 2/(e^44 + 1) < 2^-62.5 of tanh x.
// At most 1/2 + 2^53·2^-59.5 < 0.52 ulp.
// ---------------------------------------------------------------------------

namespace {

constexpr double tanh_c3 = -0x1.5555555555555p-2;
constexpr double tanh_c5 = 0x1.1111111111111p-3;
constexpr double tanh_c7 = -0x1.ba1ba1ba1ba1cp-5;
constexpr double tanh_c9 = 0x1.664f4882c10fap-6;
constexpr double tanh_c11 = -0x1.226e355e6c23dp-7;
constexpr double tanh_c13 = 0x1.d6d3d0e157de0p-9;

// e^y as a pair for 1/8 <= y <= 44.
Pair ExpPair(double y) {
    const Reduced red = ReduceByLn2Over64(y, true);
    const int j = red.k & 63;
    const int K = (red.k - j) / 64;
    const double r = red.r;
    const double q =
        r * r *
        (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720 + r * (1.0 / 5040))))));
    const Pair p = FastTwoSum(r, q);
    // e^(r + rest) = (1 + p)·(1 + rest + ...).
    const double p_lo = p.lo + (red.rest + p.hi * red.rest);
    const double t_hi = exp_table[j][0], t_lo = exp_table[j][1];
    const Pair m = TwoProduct(t_hi, p.hi);
    const Pair s = TwoSum(t_hi, m.hi);
    const double tail = (((s.lo + m.lo) + t_lo) + t_hi * p_lo) + t_lo * p.hi;
    const Pair v = FastTwoSum(s.hi, tail);
    const double scale = PowerOfTwo(K);
    return {v.hi * scale, v.lo * scale};
}

double TanhOfMagnitude(double x) {
    if (x < 0x1p-27) return x;
    if (x < 0.0625) {
        const double x2 = x * x;
        return x + x2 * x * (tanh_c3 + x2 * (tanh_c5 + x2 * (tanh_c7 + x2 * (tanh_c9 + x2 * (tanh_c11 + x2 * tanh_c13)))));
    }
    if (x >= 22) return 1;
    const Pair e = ExpPair(2 * x);
    const Pair n1 = TwoSum(e.hi, -1);
    const Pair n = FastTwoSum(n1.hi, n1.lo + e.lo);
    const Pair d1 = TwoSum(e.hi, 1);
    const Pair d = FastTwoSum(d1.hi, d1.lo + e.lo);
    const double q = n.hi / d.hi;
    const Pair back = TwoProduct(q, d.hi);
    const double rest = ((((n.hi - back.hi) - back.lo) + n.lo) - q * d.lo) / d.hi;
    return q + rest;
}

}  // namespace

double Tanh(double x) {
    if (x != x) return x;
    return x < 0 ? -TanhOfMagnitude(-x) : TanhOfMagnitude(x);
}

// ---------------------------------------------------------------------------
// Pown
//
// |x| = m·2^e with m in [1/2, 1) (exactly, by the bits); m^|n| by
// squarings and products in pairs, each pair renormalised to a hi in
// [1/2, 1) by a power of 2 kept aside (exact: the lo part stays above
// 2^-110). A product of pairs (Dekker's of the his, the cross terms
// rounded, lo·lo left out) is within a relative 3·2^-106 of the product of
// the pairs; |n| <= 2^31 takes at most 62 of them, and a reciprocal (n <
// 0, its residual exactly) one more: D < 2^-97. At most 1/2 + 2^-44 ulp,
// rounded once at the end by Scaled (twice below the normal range).
// ---------------------------------------------------------------------------

namespace {

struct ScaledPair {
    double hi;  // in [1/2, 1)
    double lo;
    long long e;
};

void Renormalise(ScaledPair& p) {
    const int shift = ExponentField(BitsOf(p.hi)) - 1022;  // hi·2^-shift in [1/2, 1)
    if (shift != 0) {
        const double f = PowerOfTwo(-shift);
        p.hi *= f, p.lo *= f;
        p.e += shift;
    }
}

ScaledPair Times(const ScaledPair& a, const ScaledPair& b) {
    const Pair p = TwoProduct(a.hi, b.hi);
    const double lo = p.lo + (a.hi * b.lo + a.lo * b.hi);
    const Pair s = FastTwoSum(p.hi, lo);
    ScaledPair r{s.hi, s.lo, a.e + b.e};
    Renormalise(r);
    return r;
}

}  // namespace

double Pown(double x, int n) {
    if (n == 0) return 1;
    if (x != x) return x;
    const bool odd = (n & 1) != 0;
    const bool sign = (BitsOf(x) >> 63) != 0;  // -0 too, as std::pow
    const bool negative = sign && odd;
    const double magnitude = sign ? -x : x;
    double v;
    if (magnitude == 0) v = n > 0 ? 0 : infinity;
    else if (magnitude == infinity) v = n > 0 ? infinity : 0;
    else {
        std::uint64_t bits = BitsOf(magnitude);
        long long e = 0;
        if (ExponentField(bits) == 0) {
            bits = BitsOf(magnitude * 0x1p54);
            e = -54;
        }
        e += ExponentField(bits) - 1022;
        const double m = DoubleOf((bits & significand_mask) | (std::uint64_t{1022} << 52));
        ScaledPair base{m, 0, e};
        ScaledPair power{0.5, 0, 1};  // 1
        unsigned long long count = n < 0 ? -static_cast<long long>(n) : n;
        while (true) {
            if ((count & 1) != 0) power = Times(power, base);
            count >>= 1;
            if (count == 0) break;
            base = Times(base, base);
        }
        if (n < 0) {
            // 1/(hi + lo) = q + (1 - q·hi - q·lo)/hi, hi in [1/2, 1).
            const double q = 1 / power.hi;
            const Pair back = TwoProduct(q, power.hi);
            const double rest = (((1 - back.hi) - back.lo) - q * power.lo) / power.hi;
            ScaledPair inverse{q, rest, -power.e};
            Renormalise(inverse);
            power = inverse;
        }
        const double sum = power.hi + power.lo;  // in [1/2, 1]
        if (power.e > 2000) v = infinity;
        else if (power.e < -2000) v = 0;
        else v = Scaled(sum, static_cast<int>(power.e));
    }
    return negative ? -v : v;
}

}  // namespace floats
