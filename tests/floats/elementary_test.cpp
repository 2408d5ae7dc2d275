// The elementary functions against 200-bit MPFR: each within its stated
// bound in ulps at hundreds of thousands of points of every kind (random
// bits, each function's ranges, the edges of its pieces and of the
// doubles), two doubles out always enclosing the exact value; the special
// values; the tables, recomputed; and the argument reduction's premise,
// that no double comes nearer a multiple of pi/2 than the proof says.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "floats/elementary.h"
#include "floats/elementary_tables.h"
#include "floats/float_bits.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double tiny = std::numeric_limits<double>::denorm_min();
constexpr double smallest_normal = std::numeric_limits<double>::min();
constexpr double largest = std::numeric_limits<double>::max();

struct Real {
    mpfr_t v;
    explicit Real(mpfr_prec_t bits = 200) { mpfr_init2(v, bits); }
    ~Real() { mpfr_clear(v); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
};

using Exact = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// |got - exact| in ulps of the exact value: the spacing of the doubles at
// its magnitude, 2^-1074 below the normal range.
double UlpsOff(double got, const Real& exact) {
    if (mpfr_zero_p(exact.v)) return got == 0 ? 0 : inf;
    const long ulp_exponent = std::max<long>(mpfr_get_exp(exact.v) - 53, -1074);
    Real d;
    mpfr_set_d(d.v, got, MPFR_RNDN);
    mpfr_sub(d.v, d.v, exact.v, MPFR_RNDN);
    mpfr_abs(d.v, d.v, MPFR_RNDN);
    mpfr_mul_2si(d.v, d.v, -ulp_exponent, MPFR_RNDN);
    return mpfr_get_d(d.v, MPFR_RNDU);
}

bool Subnormal(const Real& exact) { return !mpfr_zero_p(exact.v) && mpfr_get_exp(exact.v) < -1021; }

struct Function {
    const char* name;
    double (*f)(double);
    Exact exact;
    double ulps;
    double lo, hi;  // the range drawn from uniformly, beside the log-uniform draws
};

const Function functions[] = {
    {"exp", floats::Exp, mpfr_exp, floats::exp_ulps, -746, 710},
    {"log", floats::Log, mpfr_log, floats::log_ulps, 0, 3},
    {"sin", floats::Sin, mpfr_sin, floats::sin_cos_ulps, -20, 20},
    {"cos", floats::Cos, mpfr_cos, floats::sin_cos_ulps, -20, 20},
    {"atan", floats::Atan, mpfr_atan, floats::atan_ulps, -20, 20},
    {"tanh", floats::Tanh, mpfr_tanh, floats::tanh_ulps, -4, 4},
};

// Random bits, log-uniform magnitudes of every binade, uniform draws over
// the function's own range and near 1 and 0, the doubles about the ends
// of the pieces the functions are made of, and the edges of the doubles.
std::vector<double> Points(const Function& fn, int count) {
    std::mt19937_64 random(20240828);
    std::vector<double> points;
    const auto around = [&](double v) {
        double w = v;
        for (int i = 0; i < 3; ++i) w = std::nextafter(w, -inf);
        for (int i = 0; i < 7; ++i, w = std::nextafter(w, inf)) points.push_back(w), points.push_back(-w);
    };
    for (double v : {0.0, tiny, 2 * tiny, smallest_normal, 1.0, 2.0, 0.5, 0.75, 1.5, 0x1p-27, 0x1p-7, 1.0 / 64, 0.0625,
                     16.0, 22.0, 0x1p20, 0x1p53, 1e8, 709.782712893384, 745.1332191019412, 708.39641853226408,
                     0.7853981633974483, 1.5707963267948966, 3.141592653589793, largest})
        around(v);
    for (int j = 0; j <= 128; ++j) around(1 + j / 128.0), around((1 + j / 128.0) / 2);  // log's pieces
    for (int j = 0; j <= 64; ++j) around(j / 64.0), around(j * 0.6931471805599453 / 64);  // sin, cos; exp
    for (int e = -4; e <= 4; ++e)
        for (int i = 0; i <= 8; ++i) around(std::ldexp(1 + i / 8.0, e));  // atan's pieces
    std::uniform_real_distribution<double> own(fn.lo, fn.hi), unit(-1, 1), exponent(-1074, 1024);
    while (static_cast<int>(points.size()) < count) {
        switch (points.size() % 5) {
            case 0: points.push_back(DoubleOf(random())); break;
            case 1: points.push_back((random() % 2 ? -1 : 1) * std::exp2(exponent(random))); break;
            case 2: points.push_back(own(random)); break;
            case 3: points.push_back(1 + unit(random) * 0x1p-6); break;
            default: points.push_back(unit(random) * std::exp2(-exponent(random) / 16)); break;
        }
    }
    return points;
}

// Within the bound (0.8 of the spacing for a subnormal result), the
// exact value within two doubles each side, and NaN and the infinities
// where the exact function has them.
void HoldToBound(const Function& fn, const std::vector<double>& points) {
    double worst = 0, worst_at = 0;
    int checked = 0;
    for (double x : points) {
        if (std::isnan(x)) continue;
        Real ex, exact;
        mpfr_set_d(ex.v, x, MPFR_RNDN);
        fn.exact(exact.v, ex.v, MPFR_RNDN);
        const double got = fn.f(x);
        if (mpfr_nan_p(exact.v)) {
            ASSERT_TRUE(std::isnan(got)) << fn.name << "(" << std::hexfloat << x << ") = " << got;
            continue;
        }
        Real magnitude;
        mpfr_abs(magnitude.v, exact.v, MPFR_RNDN);
        if (mpfr_cmp_d(magnitude.v, largest) > 0) {  // beyond the doubles (and no x of ours near them)
            ASSERT_EQ(got, mpfr_sgn(exact.v) > 0 ? inf : -inf) << fn.name << "(" << std::hexfloat << x << ")";
            continue;
        }
        ASSERT_FALSE(std::isnan(got)) << fn.name << "(" << std::hexfloat << x << ")";
        const double off = UlpsOff(got, exact);
        const double bound = Subnormal(exact) ? 0.8 : fn.ulps;
        ASSERT_LE(off, bound) << fn.name << "(" << std::hexfloat << x << ") = " << got << ", exact "
                              << mpfr_get_d(exact.v, MPFR_RNDN);
        if (!std::isinf(got)) {
            const double below = std::nextafter(std::nextafter(got, -inf), -inf);
            const double above = std::nextafter(std::nextafter(got, inf), inf);
            ASSERT_TRUE(mpfr_cmp_d(exact.v, below) >= 0 && mpfr_cmp_d(exact.v, above) <= 0)
                << fn.name << "(" << std::hexfloat << x << ")";
        }
        if (!Subnormal(exact) && off > worst) worst = off, worst_at = x;
        ++checked;
    }
    EXPECT_GT(checked, static_cast<int>(points.size()) / 4) << fn.name;
    // Nearly correctly rounded: the worst seen is the bound's half ulp and
    // a little.
    EXPECT_GT(worst, 0.49) << fn.name << " at " << std::hexfloat << worst_at;
}

TEST(Elementary, EachFunctionIsWithinItsBoundInUlps) {
    for (const Function& fn : functions) HoldToBound(fn, Points(fn, 300000));
}

// Near the multiples of pi/2, where sin or cos is small and every bit of
// the reduced argument counts: the doubles nearest k·pi/2 for the first
// 100,000 k, random k up to the largest doubles, and the double nearest a
// multiple of pi/2 of all, 6381956970095103·2^797.
TEST(Elementary, SinAndCosNearTheMultiplesOfPiOverTwo) {
    Real half_pi, v;
    mpfr_const_pi(half_pi.v, MPFR_RNDN);
    mpfr_div_2ui(half_pi.v, half_pi.v, 1, MPFR_RNDN);
    std::vector<double> points{6381956970095103.0 * 0x1p797};
    for (long k = 1; k <= 100000; ++k) {
        mpfr_mul_si(v.v, half_pi.v, k, MPFR_RNDN);
        points.push_back(mpfr_get_d(v.v, MPFR_RNDN));
    }
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> exponent(0, 1023);
    for (int i = 0; i < 50000; ++i) {
        mpfr_set_d(v.v, std::exp2(exponent(random)), MPFR_RNDN);
        mpfr_div(v.v, v.v, half_pi.v, MPFR_RNDN);
        mpfr_round(v.v, v.v);
        mpfr_mul(v.v, v.v, half_pi.v, MPFR_RNDN);
        points.push_back(mpfr_get_d(v.v, MPFR_RNDN));
    }
    for (const Function& fn : functions)
        if (std::string(fn.name) == "sin" || std::string(fn.name) == "cos") HoldToBound(fn, points);
}

int MpfrPown(mpfr_ptr r, mpfr_srcptr x, long n) { return mpfr_pow_si(r, x, n, MPFR_RNDN); }

TEST(Elementary, PownIsWithinItsBoundAndIsPowAtTheEdges) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-1074, 1024);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const int n = i % 3 == 0 ? static_cast<int>(random() % 21) - 10 : static_cast<int>(random() % 2001) - 1000;
        double x = std::exp2(exponent(random) / std::max(1, std::abs(n)));
        if (random() % 2) x = -x;
        Real ex(2000), exact(2000);
        mpfr_set_d(ex.v, x, MPFR_RNDN);
        MpfrPown(exact.v, ex.v, n);
        const double got = floats::Pown(x, n);
        const double nearest = mpfr_get_d(exact.v, MPFR_RNDN);
        if (std::isinf(nearest) || nearest == 0) {
            // Beyond the doubles: the infinity, or a zero of the sign, as
            // the nearest double; below half the least subnormal, 0.
            ASSERT_EQ(got, nearest) << std::hexfloat << x << "^" << n;
            ASSERT_EQ(std::signbit(got), std::signbit(nearest));
            continue;
        }
        ASSERT_LE(UlpsOff(got, exact), Subnormal(exact) ? 0.8 : floats::pown_ulps) << std::hexfloat << x << "^" << n;
        ++checked;
    }
    EXPECT_GT(checked, 150000);
    const double specials[] = {0.0, -0.0, inf, -inf, std::nan(""), 1, -1, 2, -2, 0.5, tiny, largest};
    for (double x : specials)
        for (int n : {0, 1, 2, 3, -1, -2, -3, 1000, -1000}) {
            const double got = floats::Pown(x, n), expected = std::pow(x, n);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << x << "^" << n;
            } else {
                EXPECT_EQ(got, expected) << x << "^" << n;
                EXPECT_EQ(std::signbit(got), std::signbit(expected)) << x << "^" << n;
            }
        }
}

// The values the proven arithmetic and the models rely on exactly, and
// those at the ends of the domains.
TEST(Elementary, SpecialValues) {
    struct Case {
        double got, expected;
        const char* what;
    };
    const double pi_over_2 = 1.5707963267948966;
    const Case cases[] = {
        {floats::Exp(0), 1, "exp 0"},
        {floats::Exp(-0.0), 1, "exp -0"},
        {floats::Exp(inf), inf, "exp inf"},
        {floats::Exp(-inf), 0, "exp -inf"},
        {floats::Exp(709.782712893384), 1.7976931348622732e308, "exp at the last finite"},
        {floats::Exp(std::nextafter(709.782712893384, inf)), inf, "exp beyond it"},
        {floats::Exp(-745.1332191019411), tiny, "exp at the least subnormal"},
        {floats::Exp(-745.1332191019412), 0, "exp below half of it"},
        {floats::Exp(0x1p-60), 1, "exp of a tiny x"},
        {floats::Exp(1), 2.718281828459045, "exp 1"},
        {floats::Log(1), 0, "log 1"},
        {floats::Log(0), -inf, "log 0"},
        {floats::Log(-0.0), -inf, "log -0"},
        {floats::Log(inf), inf, "log inf"},
        {floats::Log(tiny), -744.4400719213812, "log of the least subnormal"},
        {floats::Log(largest), 709.782712893384, "log of the largest"},
        {floats::Log(2.718281828459045), 1, "log e"},
        {floats::Sin(0), 0, "sin 0"},
        {floats::Cos(0), 1, "cos 0"},
        {floats::Cos(-0.0), 1, "cos -0"},
        {floats::Sin(tiny), tiny, "sin of the least subnormal"},
        {floats::Atan(0), 0, "atan 0"},
        {floats::Atan(inf), pi_over_2, "atan inf"},
        {floats::Atan(-inf), -pi_over_2, "atan -inf"},
        {floats::Atan(largest), pi_over_2, "atan of the largest"},
        {floats::Atan(1), 0.7853981633974483, "atan 1"},
        {floats::Tanh(0), 0, "tanh 0"},
        {floats::Tanh(inf), 1, "tanh inf"},
        {floats::Tanh(-inf), -1, "tanh -inf"},
        {floats::Tanh(tiny), tiny, "tanh of the least subnormal"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_TRUE(std::signbit(floats::Sin(-0.0)));
    EXPECT_TRUE(std::signbit(floats::Atan(-0.0)));
    EXPECT_TRUE(std::signbit(floats::Tanh(-0.0)));
    const double nan = std::nan("");
    for (double (*f)(double) : {floats::Exp, floats::Log, floats::Sin, floats::Cos, floats::Atan, floats::Tanh})
        EXPECT_TRUE(std::isnan(f(nan)));
    for (double x : {-1.0, -tiny, -inf}) EXPECT_TRUE(std::isnan(floats::Log(x))) << x;
    for (double x : {inf, -inf}) {
        EXPECT_TRUE(std::isnan(floats::Sin(x))) << x;
        EXPECT_TRUE(std::isnan(floats::Cos(x))) << x;
    }
}

// Each table entry: the doubles nearest its value by the table's own
// definition, at 200 bits (2/pi's bits at 1600).
TEST(Elementary, TablesAreTheNearestDoubles) {
    using namespace floats::tables;
    Real v, rest;
    const auto expect_pair = [&](double hi, double lo, const std::string& what) {
        EXPECT_EQ(hi, mpfr_get_d(v.v, MPFR_RNDN)) << what;
        mpfr_sub_d(rest.v, v.v, hi, MPFR_RNDN);
        EXPECT_EQ(lo, mpfr_get_d(rest.v, MPFR_RNDN)) << what;
    };
    for (int j = 0; j < 64; ++j) {
        mpfr_set_si(v.v, j, MPFR_RNDN);
        mpfr_div_si(v.v, v.v, 64, MPFR_RNDN);
        mpfr_exp2(v.v, v.v, MPFR_RNDN);
        expect_pair(exp_table[j][0], exp_table[j][1], "2^(" + std::to_string(j) + "/64)");
    }
    for (int j = 0; j < 128; ++j) {
        // The piece's ends, and r: 1 about 1, else 1/centre to 9 bits.
        const double lo = j < 64 ? 1 + j / 128.0 : (1 + j / 128.0) / 2, hi = lo + (j < 64 ? 1 / 128.0 : 1 / 256.0);
        const double r = log_table[j][0];
        if (j == 0 || j == 127) {
            EXPECT_EQ(r, 1);
        } else {
            const double centre = (lo + hi) / 2;
            const int e = std::ilogb(1 / centre);
            EXPECT_EQ(r, std::ldexp(std::nearbyint(std::ldexp(1 / centre, 8 - e)), e - 8)) << j;
        }
        EXPECT_LE(std::fabs(lo * r - 1), 1 / 128.0) << j;
        EXPECT_LE(std::fabs(hi * r - 1), 1 / 128.0) << j;
        mpfr_set_d(v.v, r, MPFR_RNDN);
        mpfr_log(v.v, v.v, MPFR_RNDN);
        mpfr_neg(v.v, v.v, MPFR_RNDN);
        Real grid;
        mpfr_mul_2si(grid.v, v.v, 43, MPFR_RNDN);
        mpfr_round(grid.v, grid.v);
        mpfr_mul_2si(grid.v, grid.v, -43, MPFR_RNDN);
        EXPECT_EQ(log_table[j][1], mpfr_get_d(grid.v, MPFR_RNDN)) << j;
        mpfr_sub(rest.v, v.v, grid.v, MPFR_RNDN);
        EXPECT_EQ(log_table[j][2], mpfr_get_d(rest.v, MPFR_RNDN)) << j;
    }
    for (int i = 0; i < 64; ++i) {
        const double c = std::ldexp(1 + (i % 8 + 0.5) / 8, i / 8 - 4);
        EXPECT_EQ(atan_table[i][0], c) << i;
        mpfr_set_d(v.v, c, MPFR_RNDN);
        mpfr_atan(v.v, v.v, MPFR_RNDN);
        expect_pair(atan_table[i][1], atan_table[i][2], "atan of piece " + std::to_string(i));
    }
    for (int j = 0; j < 51; ++j) {
        Real a;
        mpfr_set_d(a.v, j / 64.0, MPFR_RNDN);
        mpfr_sin(v.v, a.v, MPFR_RNDN);
        expect_pair(sincos_table[j][0], sincos_table[j][1], "sin " + std::to_string(j) + "/64");
        mpfr_cos(v.v, a.v, MPFR_RNDN);
        expect_pair(sincos_table[j][2], sincos_table[j][3], "cos " + std::to_string(j) + "/64");
    }
    Real bits(1600), word(1600);
    mpfr_const_pi(bits.v, MPFR_RNDN);
    mpfr_ui_div(bits.v, 2, bits.v, MPFR_RNDN);
    EXPECT_EQ(two_over_pi[0], 0u);
    for (int i = 1; i < 23; ++i) {
        mpfr_mul_2ui(bits.v, bits.v, 64, MPFR_RNDN);
        mpfr_floor(word.v, bits.v);
        mpfr_sub(bits.v, bits.v, word.v, MPFR_RNDN);
        // The word as two halves of 32 bits.
        Real half(1600);
        mpfr_div_2ui(half.v, word.v, 32, MPFR_RNDN);
        mpfr_floor(half.v, half.v);
        const std::uint64_t high = mpfr_get_ui(half.v, MPFR_RNDN);
        mpfr_mul_2ui(half.v, half.v, 32, MPFR_RNDN);
        mpfr_sub(half.v, word.v, half.v, MPFR_RNDN);
        EXPECT_EQ(two_over_pi[i], (high << 32) | mpfr_get_ui(half.v, MPFR_RNDN)) << "word " << i;
    }
}

// The premise of Sin's and Cos's proof: |x - k·pi/2| is above 2^-60.5 for
// the doubles below 2^20 and above 2^-60.9 for all. For the binade of
// 2^E, x = M·2^(E-52) with M < 2^53 and ||x·2/pi|| = ||M·a||, a the
// fraction of 2^(E-52)·2/pi; ||M·a|| for 0 < M < 2^53 is least at the
// largest denominator q of a's convergents below 2^53 (the next one being
// above): the continued fraction of a gives it.
TEST(Elementary, NoDoubleIsNearerAMultipleOfPiOverTwoThanTheProofSays) {
    constexpr mpfr_prec_t bits = 3000;
    Real two_over_pi(bits), a(bits), x(bits), whole(bits), q0(bits), q1(bits), q2(bits), p0(bits), p1(bits), p2(bits),
        distance(bits);
    mpfr_const_pi(two_over_pi.v, MPFR_RNDN);
    mpfr_ui_div(two_over_pi.v, 2, two_over_pi.v, MPFR_RNDN);
    double least_below_2_20 = inf, least = inf;
    for (int e = -1; e <= 1023; ++e) {
        mpfr_mul_2si(a.v, two_over_pi.v, e - 52, MPFR_RNDN);
        mpfr_frac(a.v, a.v, MPFR_RNDN);
        mpfr_set(x.v, a.v, MPFR_RNDN);
        mpfr_set_ui(q0.v, 0, MPFR_RNDN), mpfr_set_ui(q1.v, 1, MPFR_RNDN);
        mpfr_set_ui(p0.v, 1, MPFR_RNDN), mpfr_set_ui(p1.v, 0, MPFR_RNDN);
        while (!mpfr_zero_p(x.v)) {
            mpfr_ui_div(x.v, 1, x.v, MPFR_RNDN);
            mpfr_floor(whole.v, x.v);
            mpfr_sub(x.v, x.v, whole.v, MPFR_RNDN);
            mpfr_fma(q2.v, whole.v, q1.v, q0.v, MPFR_RNDN);
            mpfr_fma(p2.v, whole.v, p1.v, p0.v, MPFR_RNDN);
            if (mpfr_cmp_d(q2.v, 0x1p53) >= 0) break;
            mpfr_swap(q0.v, q1.v), mpfr_swap(q1.v, q2.v);
            mpfr_swap(p0.v, p1.v), mpfr_swap(p1.v, p2.v);
        }
        mpfr_mul(distance.v, q1.v, a.v, MPFR_RNDN);
        mpfr_sub(distance.v, distance.v, p1.v, MPFR_RNDN);
        const double reduced = std::fabs(mpfr_get_d(distance.v, MPFR_RNDN)) * 1.5707963267948966;
        if (e < 20) least_below_2_20 = std::min(least_below_2_20, reduced);
        least = std::min(least, reduced);
    }
    EXPECT_GT(least_below_2_20, std::exp2(-60.5));
    EXPECT_GT(least, std::exp2(-60.9));
    // The one known nearest: at 2^849, 4.687e-19.
    EXPECT_LT(least, 4.7e-19);
}

// tan: within its bound at the points of every kind, and near the
// multiples of pi/2, its zeros and poles, where every bit of the reduced
// argument counts.
TEST(Elementary, TanIsWithinItsBoundInUlpsAndNearItsZerosAndPoles) {
    const Function tan = {"tan", floats::Tan, mpfr_tan, floats::tan_ulps, -20, 20};
    HoldToBound(tan, Points(tan, 300000));
    Real half_pi, v;
    mpfr_const_pi(half_pi.v, MPFR_RNDN);
    mpfr_div_2ui(half_pi.v, half_pi.v, 1, MPFR_RNDN);
    std::vector<double> points{6381956970095103.0 * 0x1p797};
    for (long k = 1; k <= 100000; ++k) {
        mpfr_mul_si(v.v, half_pi.v, k, MPFR_RNDN);
        const double nearest = mpfr_get_d(v.v, MPFR_RNDN);
        points.push_back(nearest);
        points.push_back(std::nextafter(nearest, inf));
        points.push_back(std::nextafter(nearest, -inf));
    }
    std::mt19937_64 random(37);
    std::uniform_real_distribution<double> exponent(0, 1023);
    for (int i = 0; i < 50000; ++i) {
        mpfr_set_d(v.v, std::exp2(exponent(random)), MPFR_RNDN);
        mpfr_div(v.v, v.v, half_pi.v, MPFR_RNDN);
        mpfr_round(v.v, v.v);
        mpfr_mul(v.v, v.v, half_pi.v, MPFR_RNDN);
        points.push_back(mpfr_get_d(v.v, MPFR_RNDN));
    }
    HoldToBound(tan, points);
    for (double x : points) ASSERT_LT(std::fabs(floats::Tan(x)), 0x1p61) << std::hexfloat << x;
}

// atan2 at pairs of every kind: random bits, magnitudes of every binade
// and every ratio, ratios about 1 (where the angle's formula changes) and
// about 2^-60 (where the quotient alone is taken), the subnormals and the
// largest doubles, in the four quadrants; within its bound, the exact
// angle within two doubles each side.
TEST(Elementary, Atan2IsWithinItsBoundInUlps) {
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> exponent(-1074, 1024), unit(-1, 1), ratio(-70, 70);
    const auto sign = [&](double v) { return random() % 2 ? -v : v; };
    double worst = 0;
    int checked = 0;
    for (int i = 0; i < 400000; ++i) {
        double y, x;
        switch (i % 6) {
            case 0: y = DoubleOf(random()), x = DoubleOf(random()); break;
            case 1: y = sign(std::exp2(exponent(random))), x = sign(std::exp2(exponent(random))); break;
            case 2: x = sign(std::exp2(exponent(random) / 2)), y = sign(std::fabs(x) * std::exp2(ratio(random))); break;
            case 3: x = sign(std::exp2(exponent(random))), y = sign(std::fabs(x) * (1 + unit(random) * 0x1p-20)); break;
            case 4: x = sign(std::exp2(exponent(random))), y = sign(std::fabs(x) * std::exp2(unit(random) - 60)); break;
            default: y = unit(random) * 4, x = unit(random) * 4; break;
        }
        if (i % 50 == 0) y = sign(tiny * static_cast<double>(random() % 5 + 1));
        if (i % 50 == 1) x = sign(largest / static_cast<double>(random() % 4 + 1));
        if (std::isnan(x) || std::isnan(y) || std::isinf(x) || std::isinf(y)) continue;
        Real ey, ex, exact;
        mpfr_set_d(ey.v, y, MPFR_RNDN);
        mpfr_set_d(ex.v, x, MPFR_RNDN);
        mpfr_atan2(exact.v, ey.v, ex.v, MPFR_RNDN);
        const double got = floats::Atan2(y, x);
        const double off = UlpsOff(got, exact);
        ASSERT_LE(off, Subnormal(exact) ? 0.8 : floats::atan2_ulps)
            << "atan2(" << std::hexfloat << y << ", " << x << ") = " << got;
        const double below = std::nextafter(std::nextafter(got, -inf), -inf);
        const double above = std::nextafter(std::nextafter(got, inf), inf);
        ASSERT_TRUE(mpfr_cmp_d(exact.v, below) >= 0 && mpfr_cmp_d(exact.v, above) <= 0)
            << "atan2(" << std::hexfloat << y << ", " << x << ")";
        if (!Subnormal(exact)) worst = std::max(worst, off);
        ++checked;
    }
    EXPECT_GT(checked, 300000);
    EXPECT_GT(worst, 0.49);
}

// At the zeros and infinities, atan2 is std::atan2, signs of zero and all.
TEST(Elementary, Atan2AtTheZerosAndInfinitiesIsTheCLibrarys) {
    const double values[] = {0.0, -0.0, tiny, -tiny, 1, -1, 3.5, -3.5, largest, -largest, inf, -inf};
    for (double y : values)
        for (double x : values) {
            const double got = floats::Atan2(y, x), expected = std::atan2(y, x);
            const bool special = y == 0 || x == 0 || std::isinf(y) || std::isinf(x);
            if (special) {
                EXPECT_EQ(got, expected) << "atan2(" << y << ", " << x << ")";
                EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "atan2(" << y << ", " << x << ")";
            } else {
                EXPECT_NEAR(got, expected, 4e-16 * std::fabs(expected) + 1e-320) << "atan2(" << y << ", " << x << ")";
            }
        }
    EXPECT_TRUE(std::isnan(floats::Atan2(std::nan(""), 1)));
    EXPECT_TRUE(std::isnan(floats::Atan2(1, std::nan(""))));
    EXPECT_EQ(floats::Atan2(1, 1), 0.7853981633974483);
    EXPECT_EQ(floats::Atan2(1, -1), 2.356194490192345);
    EXPECT_EQ(floats::Atan2(-1, -1), -2.356194490192345);
    EXPECT_EQ(floats::Tan(0), 0);
    EXPECT_TRUE(std::signbit(floats::Tan(-0.0)));
    EXPECT_EQ(floats::Tan(tiny), tiny);
    EXPECT_EQ(floats::Tan(0.7853981633974483), 0.9999999999999999);
    for (double x : {inf, -inf, std::nan("")}) EXPECT_TRUE(std::isnan(floats::Tan(x))) << x;
}

// The bits are the source's, on every platform: a digest of each
// function's results at 100,000 points, recorded here. A change to the
// functions' arithmetic shows as a change here (and in the proven bounds
// recorded elsewhere); so would a compiler that fused or reordered it.
TEST(Elementary, TheBitsAreTheRecordedOnes) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> u(-30, 30);
    std::vector<double> points;
    for (int i = 0; i < 100000; ++i) points.push_back(i % 2 ? u(random) : DoubleOf(random()));
    // NaN's sign and payload are the platform's own: one NaN for all.
    const auto digest = [&](double (*f)(double)) {
        std::uint64_t h = 1469598103934665603ull;
        for (double x : points) {
            const double y = f(x);
            h = (h ^ (std::isnan(y) ? 1 : BitsOf(y))) * 1099511628211ull;
        }
        return h;
    };
    const auto pown = [](double x) { return floats::Pown(x, 7); };
    EXPECT_EQ(digest(floats::Exp), 15043327560554875159u) << "exp";
    EXPECT_EQ(digest(floats::Log), 9592888159379086253u) << "log";
    EXPECT_EQ(digest(floats::Sin), 11248913527539876220u) << "sin";
    EXPECT_EQ(digest(floats::Cos), 18099530827965093008u) << "cos";
    EXPECT_EQ(digest(floats::Atan), 16400158724813444242u) << "atan";
    EXPECT_EQ(digest(floats::Tanh), 4540339377092066096u) << "tanh";
    EXPECT_EQ(digest(pown), 17335916770330454828u) << "pown";
}

// The same for tan, and atan2 at pairs of those points.
TEST(Elementary, TheBitsOfTanAndAtan2AreTheRecordedOnes) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> u(-30, 30);
    std::vector<double> points;
    for (int i = 0; i < 100000; ++i) points.push_back(i % 2 ? u(random) : DoubleOf(random()));
    std::uint64_t tan = 1469598103934665603ull, atan2 = tan;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double t = floats::Tan(points[i]), a = floats::Atan2(points[i], points[(i * 7 + 3) % points.size()]);
        tan = (tan ^ (std::isnan(t) ? 1 : BitsOf(t))) * 1099511628211ull;
        atan2 = (atan2 ^ (std::isnan(a) ? 1 : BitsOf(a))) * 1099511628211ull;
    }
    EXPECT_EQ(tan, 12437817446645643922u) << "tan";
    EXPECT_EQ(atan2, 6379327809398114415u) << "atan2";
}

}  // namespace
