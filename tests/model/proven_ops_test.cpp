// Each operation's forward enclosure holds the exact value, and its backward
// projection keeps every operand that gives a result in the narrowed one:
// random operands in every sign case, exact values in 200-bit MPFR.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/model_paver.h"
#include "model/program.h"
#include "model/proven_ops.h"
#include "exact_program.h"

namespace {

using exact::Exact;
using exact::Real;
using model::Interval;
using model::Node;
using model::Op;
using rigorous::Down2;
using rigorous::Up2;

bool Exact(const Node& n, double a, double b, Real& r) {
    Real x, y;
    mpfr_set_d(x.v, a, MPFR_RNDN);
    mpfr_set_d(y.v, b, MPFR_RNDN);
    return Exact(n, x, y, r);
}

bool Holds(const Interval& x, const Real& v) { return mpfr_cmp_d(v.v, x.lo) >= 0 && mpfr_cmp_d(v.v, x.hi) <= 0; }

Node Of(Op op, int exponent = 0) {
    Node n{op};
    n.exponent = exponent;
    return n;
}

std::string Name(const Node& n) {
    const char* names[] = {"constant", "parameter", "time", "add", "sub",   "mul", "div", "neg",  "pow",
                           "sqrt",     "exp",       "log",  "sin", "cos",   "atan", "tanh", "abs", "tan",
                           "atan2",    "min",       "max",  "powr"};
    return std::string(names[static_cast<int>(n.op)]) + (n.op == Op::pow ? std::to_string(n.exponent) : "");
}

const std::vector<Node>& Operations() {
    static const std::vector<Node> ops = {
        Of(Op::add), Of(Op::sub),     Of(Op::mul),     Of(Op::div),  Of(Op::neg),  Of(Op::pow, 2),
        Of(Op::pow, 3), Of(Op::pow, -1), Of(Op::pow, -2), Of(Op::sqrt), Of(Op::exp), Of(Op::log), Of(Op::abs),
        Of(Op::sin),    Of(Op::cos),     Of(Op::atan),    Of(Op::tanh), Of(Op::tan), Of(Op::atan2), Of(Op::min),
        Of(Op::max),    Of(Op::powr),
    };
    return ops;
}

// Operand boxes of every sign: wholly negative, wholly positive, holding 0.
Interval RandomBox(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(-5, 5);
    double a = u(rng), b = u(rng);
    if (a > b) std::swap(a, b);
    return Interval(a, b);
}

double PointIn(const Interval& x, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(x.lo, x.hi);
    return u(rng);
}

TEST(ProvenOps, ForwardEnclosesTheExactValue) {
    std::mt19937_64 rng(17);
    for (const Node& op : Operations()) {
        int checked = 0;
        for (int trial = 0; trial < 3000 && checked < 400; ++trial) {
            Interval a = RandomBox(rng);
            const Interval b = RandomBox(rng);
            // Narrow boxes too, where sin and cos are bounded by their ends.
            if (trial % 2 == 1) a.hi = a.lo + (a.hi - a.lo) / 16;
            const double x = PointIn(a, rng), y = PointIn(b, rng);
            Real exact;
            if (!Exact(op, x, y, exact)) continue;
            ++checked;
            EXPECT_TRUE(Holds(model::Forward(op, a, b), exact)) << Name(op) << " at " << x << ", " << y;
            // Points too: the tightest case.
            EXPECT_TRUE(Holds(model::Forward(op, Interval(x), Interval(y)), exact)) << Name(op) << " at the point";
        }
        EXPECT_GT(checked, 100) << Name(op);
    }
}

// The result narrowed to a few doubles around the exact value: the backward
// step keeps the operands that gave it, and narrows the boxes often.
TEST(ProvenOps, BackwardKeepsTheOperandsThatGiveTheResult) {
    std::mt19937_64 rng(23);
    for (const Node& op : Operations()) {
        int checked = 0, narrowed = 0;
        for (int trial = 0; trial < 3000 && checked < 400; ++trial) {
            Interval a = RandomBox(rng), b = RandomBox(rng);
            const double x = PointIn(a, rng), y = PointIn(b, rng);
            Real exact;
            if (!Exact(op, x, y, exact)) continue;
            const double near = mpfr_get_d(exact.v, MPFR_RNDN);
            if (!std::isfinite(near)) continue;
            const Interval z(rigorous::NextDown(rigorous::NextDown(near)), rigorous::NextUp(rigorous::NextUp(near)));
            ASSERT_TRUE(Holds(z, exact));
            ++checked;
            const Interval a0 = a;
            ASSERT_TRUE(model::Backward(op, z, a, b)) << Name(op) << " at " << x << ", " << y;
            EXPECT_TRUE(Contains(x, a)) << Name(op) << ": " << x << " lost from [" << a0.lo << ", " << a0.hi << "]";
            EXPECT_TRUE(Contains(y, b) || op.b < 0) << Name(op);
            if (a.hi - a.lo < a0.hi - a0.lo) ++narrowed;
        }
        EXPECT_GT(checked, 100) << Name(op);
        // A factor's box often holds 0, and then the other's cannot be
        // narrowed: a quarter of the cases is the bar of a projection that
        // is not idle.
        EXPECT_GT(narrowed, checked / 4) << Name(op) << " narrows";
    }
}

// For the increasing functions, the backward step keeps the exact preimage
// of the result's own bounds: the inverse at z.lo and z.hi, in 200-bit
// MPFR, lie in the narrowed operand. The bounds of z are where rounding the
// inverse to nearest, without a step outward, would lose them.
TEST(ProvenOps, BackwardKeepsTheExactPreimageOfTheResultsBounds) {
    struct Row {
        Op op;
        double lo, hi;  // where z's bounds are drawn, within the function's range
        int (*inverse)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    };
    const Row rows[] = {
        {Op::atan, -1.5, 1.5, mpfr_tan},
        {Op::tanh, -0.999, 0.999, mpfr_atanh},
        {Op::exp, 1e-3, 50, mpfr_log},
        {Op::log, -20, 20, mpfr_exp},
    };
    std::mt19937_64 rng(29);
    for (const Row& row : rows) {
        std::uniform_real_distribution<double> u(row.lo, row.hi);
        for (int trial = 0; trial < 2000; ++trial) {
            double z1 = u(rng), z2 = u(rng);
            if (z1 > z2) std::swap(z1, z2);
            Interval a = rigorous::Entire(), b(0);
            ASSERT_TRUE(model::Backward(Of(row.op), Interval(z1, z2), a, b)) << Name(Of(row.op));
            for (double z : {z1, z2}) {
                Real x, exact;
                mpfr_set_d(x.v, z, MPFR_RNDN);
                row.inverse(exact.v, x.v, MPFR_RNDN);
                EXPECT_TRUE(Holds(a, exact)) << Name(Of(row.op)) << " loses the preimage of " << z;
            }
        }
    }
}

// The doubles from a to b, a <= b: how many steps of nextafter.
int DoublesBetween(double a, double b) {
    int n = 0;
    for (; a < b && n < 1000; ++n) a = std::nextafter(a, b);
    return n;
}

// At a point, each elementary function's enclosure holds the exact value
// and is at most four doubles wide: random points of every size to 2^26
// (beyond 1e8 sin and cos are taken as [-1, 1]), and the doubles nearest
// the multiples of pi/2, where sin or cos is small.
TEST(ProvenOps, ElementaryFunctionsAtAPointHoldTheExactValueWithinFourDoubles) {
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> near(-40, 40), exponent(-60, 26);
    for (Op op : {Op::exp, Op::log, Op::sin, Op::cos, Op::atan, Op::tanh}) {
        int checked = 0;
        for (int trial = 0; trial < 50000; ++trial) {
            double x = trial % 2 ? near(rng) : std::exp2(exponent(rng)) * (rng() % 2 ? 1 : -1);
            if (trial % 10 == 0) x = std::nearbyint(near(rng)) * 1.5707963267948966;
            Real exact;
            if (!Exact(Of(op), x, 0, exact)) continue;
            const Interval r = model::Forward(Of(op), Interval(x), Interval(0));
            ASSERT_TRUE(Holds(r, exact)) << Name(Of(op)) << " at " << std::hexfloat << x;
            if (std::isfinite(r.lo) && std::isfinite(r.hi) && std::fabs(r.lo) > 1e-300) {
                ASSERT_LE(DoublesBetween(r.lo, r.hi), 4) << Name(Of(op)) << " at " << std::hexfloat << x;
            }
            ++checked;
        }
        EXPECT_GT(checked, 20000) << Name(Of(op));
    }
}

// The preimages under atan and tanh hold the exact inverse of the
// result's bounds, and are within eight doubles of it (four of the
// inverse's own error and four out), but where tanh flattens toward ±1.
TEST(ProvenOps, PreimagesOfAtanAndTanhAreWithinEightDoublesOfTheExactOnes) {
    struct Row {
        Op op;
        double lo, hi;
        int (*inverse)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    };
    const Row rows[] = {{Op::atan, -1.5699, 1.5699, mpfr_tan}, {Op::tanh, -0.9999, 0.9999, mpfr_atanh}};
    std::mt19937_64 rng(47);
    for (const Row& row : rows) {
        std::uniform_real_distribution<double> u(row.lo, row.hi), small(-60, -1);
        for (int trial = 0; trial < 20000; ++trial) {
            double z1 = u(rng), z2 = trial % 4 == 0 ? std::exp2(small(rng)) : u(rng);
            if (z1 > z2) std::swap(z1, z2);
            Interval a = rigorous::Entire(), b(0);
            ASSERT_TRUE(model::Backward(Of(row.op), Interval(z1, z2), a, b)) << Name(Of(row.op));
            for (const bool upper : {false, true}) {
                Real x, exact;
                mpfr_set_d(x.v, upper ? z2 : z1, MPFR_RNDN);
                row.inverse(exact.v, x.v, MPFR_RNDN);
                const double bound = upper ? a.hi : a.lo;
                ASSERT_TRUE(upper ? mpfr_cmp_d(exact.v, bound) <= 0 : mpfr_cmp_d(exact.v, bound) >= 0)
                    << Name(Of(row.op)) << " loses the preimage of " << std::hexfloat << (upper ? z2 : z1);
                const double nearest = mpfr_get_d(exact.v, MPFR_RNDN);
                EXPECT_LE(upper ? DoublesBetween(nearest, bound) : DoublesBetween(bound, nearest), 8)
                    << Name(Of(row.op)) << " at " << std::hexfloat << (upper ? z2 : z1);
            }
        }
    }
}

// Away from their extrema sin and cos are as tight as the end values; an
// extremum inside gives its own bound exactly.
TEST(ProvenOps, SinAndCosAreTightBetweenTheirExtrema) {
    const Interval s = model::Forward(Of(Op::sin), Interval(0.1, 0.2), Interval(0));
    EXPECT_LE(s.hi - s.lo, std::sin(0.2) - std::sin(0.1) + 1e-15);
    const Interval top = model::Forward(Of(Op::sin), Interval(1.5, 1.6), Interval(0));
    EXPECT_EQ(top.hi, 1);
    EXPECT_NEAR(top.lo, std::sin(1.5), 1e-15);
    const Interval bottom = model::Forward(Of(Op::cos), Interval(3, 3.3), Interval(0));
    EXPECT_EQ(bottom.lo, -1);
    EXPECT_NEAR(bottom.hi, std::cos(3.3), 1e-15);
    const Interval wide = model::Forward(Of(Op::cos), Interval(-1, 20), Interval(0));
    EXPECT_EQ(wide.lo, -1);
    EXPECT_EQ(wide.hi, 1);
}

// What no operand can give is rejected.
TEST(ProvenOps, BackwardRejectsResultsOutOfReach) {
    Interval a(1, 2), b(3, 4);
    EXPECT_FALSE(model::Backward(Of(Op::add), Interval(10, 11), a, b));
    a = Interval(-2, 2);
    b = Interval(0);
    EXPECT_FALSE(model::Backward(Of(Op::exp), Interval(-3, -1), a, b));
    a = Interval(-2, 2);
    EXPECT_FALSE(model::Backward(Of(Op::pow, 2), Interval(-3, -1), a, b));
    a = Interval(-2, 2);
    EXPECT_TRUE(model::Backward(Of(Op::pow, 2), Interval(1, 1), a, b));
    EXPECT_TRUE(Contains(-1, a) && Contains(1, a));
    EXPECT_LT(a.hi, 1.0001);
    // Beyond the ranges of sin, atan and tanh; and sin over a box that
    // reaches only its positive half.
    a = Interval(-2, 2);
    EXPECT_FALSE(model::Backward(Of(Op::sin), Interval(1.5, 2), a, b));
    a = Interval(-50, 50);
    EXPECT_FALSE(model::Backward(Of(Op::atan), Interval(1.6, 2), a, b));
    a = Interval(-50, 50);
    EXPECT_FALSE(model::Backward(Of(Op::tanh), Interval(1, 2), a, b));
    a = Interval(0.5, 2.5);
    EXPECT_FALSE(model::Backward(Of(Op::sin), Interval(-1, -0.1), a, b));
    // tanh near its bound: everything from the inverse on is kept.
    a = Interval(-50, 50);
    EXPECT_TRUE(model::Backward(Of(Op::tanh), Interval(0.5, 1), a, b));
    EXPECT_NEAR(a.lo, std::atanh(0.5), 1e-14);
    EXPECT_EQ(a.hi, 50);
    // x·0 is 0 for every x: nothing to narrow.
    a = Interval(-5, 5);
    b = Interval(0);
    EXPECT_TRUE(model::Backward(Of(Op::mul), Interval(0), a, b));
    EXPECT_EQ(a.lo, -5);
    EXPECT_EQ(a.hi, 5);
}

// A product whose factor and result both hold 0: the other factor may be
// anything (0 times it is in the result), and is left whole; without 0 in
// the factor it is narrowed.
TEST(ProvenOps, AProductWithZeroInAFactorAndTheResultKeepsTheOtherWhole) {
    const struct {
        Interval a, b, z;
        Interval a_kept, b_kept;  // what must be left, at least
        bool b_whole;
    } rows[] = {
        {Interval(0, 2), Interval(-5, 5), Interval(0, 1), Interval(0, 2), Interval(-5, 5), true},
        {Interval(-1, 2), Interval(-5, 5), Interval(0), Interval(0), Interval(-5, 5), true},
        {Interval(-2, 0), Interval(-5, 5), Interval(-1, 0), Interval(-2, 0), Interval(-5, 5), true},
        {Interval(1, 2), Interval(-5, 5), Interval(0, 1), Interval(1, 2), Interval(0, 1), false},
    };
    for (const auto& row : rows)
        for (const bool swapped : {false, true}) {
            Interval a = swapped ? row.b : row.a, b = swapped ? row.a : row.b;
            ASSERT_TRUE(model::Backward(Of(Op::mul), row.z, a, b));
            const Interval& factor = swapped ? b : a;
            const Interval& other = swapped ? a : b;
            EXPECT_TRUE(IsSubset(row.a_kept, factor)) << row.a.lo << " " << row.a.hi;
            EXPECT_TRUE(IsSubset(row.b_kept, other)) << row.a.lo << " " << row.a.hi;
            if (row.b_whole) {
                EXPECT_EQ(other.lo, row.b.lo) << "the other factor is left whole";
                EXPECT_EQ(other.hi, row.b.hi);
            } else {
                EXPECT_LT(other.hi, 1.0001) << "without 0 in the factor, the other is narrowed";
                EXPECT_GT(other.lo, -0.0001);
            }
        }
}

// A random expression of depth at most `depth` in p1, p2 and t, with every
// operation of the language.
std::string RandomExpression(std::mt19937_64& rng, int depth) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    if (depth == 0 || pick(4) == 0) {
        const char* leaves[] = {"p1", "p2", "t", "0.7", "2", "pi", "0x1.8p-1"};
        return leaves[pick(7)];
    }
    const std::string a = RandomExpression(rng, depth - 1);
    switch (pick(4)) {
        case 0: {
            const char* ops[] = {" + ", " - ", " * ", " / "};
            return "(" + a + ops[pick(4)] + RandomExpression(rng, depth - 1) + ")";
        }
        case 1: {
            const char* functions[] = {"sqrt", "exp", "log", "sin", "cos", "atan", "tanh", "abs"};
            return std::string(functions[pick(8)]) + "(" + a + ")";
        }
        case 2: return "-(" + a + ")";
        default: {
            const char* exponents[] = {"2", "3", "-1", "-2"};
            return "(" + a + ")^" + exponents[pick(4)];
        }
    }
}

// The program's value at a point in 200-bit MPFR (tests/model/exact_program.h).
bool ExactValue(const model::Program& program, double p1, double p2, double t, Real& result, int root = -1) {
    return exact::Value(program, {p1, p2}, t, {}, result, root);
}

// Random small programs, drawn by `draw`, enclose their exact value at
// random points and over small boxes around them; with `contract`, a
// contraction toward the exact value keeps the point.
void CheckRandomExpressions(std::string (*draw)(std::mt19937_64&, int), std::uint64_t seed, int trials,
                            bool contract) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> p(-2, 2), time(0, 3);
    int checked = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const std::string text = draw(rng, 3);
        model::Program program;
        model::CompileError error;
        ASSERT_TRUE(model::Compile(text, {"p1", "p2"}, program, error)) << text << ": " << error.message;
        const double p1 = p(rng), p2 = p(rng), t = time(rng);
        Real exact;
        if (!ExactValue(program, p1, p2, t, exact)) continue;
        ++checked;
        std::vector<Interval> values;
        EXPECT_TRUE(Holds(model::ModelOver(program, {Interval(p1), Interval(p2)}, t, values), exact))
            << text << " at p1 = " << p1 << ", p2 = " << p2 << ", t = " << t;
        const model::Parameters around = {Interval(p1 - 0.01, p1 + 0.01), Interval(p2 - 0.01, p2 + 0.01)};
        EXPECT_TRUE(Holds(model::ModelOver(program, around, Interval(t - 0.01, t + 0.01), values), exact)) << text;
        if (!contract) continue;
        const double near = mpfr_get_d(exact.v, MPFR_RNDN);
        if (!std::isfinite(near)) continue;
        model::Parameters box = around;
        Interval window(t - 0.01, t + 0.01);
        ASSERT_TRUE(model::Revise(program, box, window, Interval(Down2(near), Up2(near)), values)) << text;
        EXPECT_TRUE(Contains(p1, box[0]) && Contains(p2, box[1]) && Contains(t, window)) << text;
    }
    EXPECT_GT(checked, 1500);
}

// Random small programs enclose their exact value at random points, and
// over small boxes around them.
TEST(ProvenOps, RandomExpressionsEncloseTheirExactValue) { CheckRandomExpressions(RandomExpression, 41, 3000, false); }

// A random sum of two or three exponential terms, c·exp(u) with u a
// coefficient times t or any expression, and maybe a term without one.
std::string RandomExponentials(std::mt19937_64& rng) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* coefficients[] = {"20", "-8", "p1", "0.5*p2", "3"};
    const char* exponents[] = {"-p1*t", "-p2*t", "p1*t", "t*(-p2)", "-(p1*t)", "-(p1 + p2)*t", "p2 - t", "sin(t)*p1"};
    std::string text;
    for (int k = 0, n = 2 + pick(2); k < n; ++k)
        text += std::string(k == 0 ? "" : pick(2) == 0 ? " + " : " - ") + coefficients[pick(5)] + "*exp(" +
                exponents[pick(8)] + ")";
    if (pick(2) == 0) text += " + p2*t";
    return text;
}

// Every form the compiler adds is the written model exactly: at random
// points its 200-bit value is the written one's to within the rounding of
// 200 bits, and the program's enclosure, forms and all, holds it, also over
// boxes so wide that the written form overflows.
TEST(EquivalentForms, EveryFormIsTheWrittenModelExactly) {
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> p(-3, 3), time(0, 5), far(-800, 800);
    int forms = 0;
    for (int trial = 0; trial < 500; ++trial) {
        const std::string text = RandomExponentials(rng);
        model::Program program;
        model::CompileError error;
        ASSERT_TRUE(model::Compile(text, {"p1", "p2"}, program, error)) << text;
        for (int form : program.forms) {
            ++forms;
            const double p1 = p(rng), p2 = p(rng), t = time(rng);
            Real written, other, gap;
            ASSERT_TRUE(ExactValue(program, p1, p2, t, written));
            ASSERT_TRUE(ExactValue(program, p1, p2, t, other, form));
            mpfr_sub(gap.v, written.v, other.v, MPFR_RNDN);
            mpfr_abs(gap.v, gap.v, MPFR_RNDN);
            Real scale;
            mpfr_abs(scale.v, written.v, MPFR_RNDN);
            mpfr_add_d(scale.v, scale.v, 1, MPFR_RNDN);
            mpfr_mul_2si(scale.v, scale.v, -150, MPFR_RNDN);
            EXPECT_LE(mpfr_cmp(gap.v, scale.v), 0) << text << ": form " << form << " at (" << p1 << ", " << p2 << ", " << t << ")";
        }
        // Where the terms reach far, the forms are evaluated too: the
        // enclosure still holds the exact value.
        const double p1 = far(rng), p2 = far(rng), t = time(rng);
        Real exact;
        if (!ExactValue(program, p1, p2, t, exact)) continue;
        std::vector<Interval> values;
        const model::Parameters around = {Interval(p1 - 0.5, p1 + 0.5), Interval(p2 - 0.5, p2 + 0.5)};
        EXPECT_TRUE(Holds(model::ModelOver(program, around, Interval(t - 0.01, t + 0.01), values), exact)) << text;
    }
    EXPECT_GT(forms, 500);
}

// ---------------------------------------------------------------------------
// tan, atan2, min, max and a^b for any b, at the edges.

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double tiny = std::numeric_limits<double>::denorm_min();
constexpr double largest = std::numeric_limits<double>::max();

// v < sign·pi, the exact pi.
bool BelowPi(double v, int sign = 1) {
    Real pi;
    mpfr_const_pi(pi.v, MPFR_RNDN);
    if (sign < 0) mpfr_neg(pi.v, pi.v, MPFR_RNDN);
    return mpfr_cmp_d(pi.v, v) > 0;
}

// Doubles of every kind: zeros of both signs, subnormals, the least
// normal, values about the multiples of pi/2 and 1, large ones, the
// largest, and the infinities.
const std::vector<double>& Specials() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        for (double x : {0.0, tiny, 2 * tiny, std::numeric_limits<double>::min(), 1e-300, 1e-20, 0.5, 1.0, 2.0,
                         1.5707963267948966, 1.5707963267948968, 3.141592653589793, 4.71238898038469, 7.0, 1e8, 3e8,
                         1e300, largest, inf}) {
            v.push_back(x);
            v.push_back(-x);
        }
        return v;
    }();
    return values;
}

// Points of [lo, hi] to check: its ends and their neighbours inside, the
// specials within it, and a few between.
std::vector<double> PointsOf(const Interval& x, std::mt19937_64& rng) {
    std::vector<double> points = {x.lo, x.hi, std::nextafter(x.lo, inf), std::nextafter(x.hi, -inf)};
    for (double v : Specials()) points.push_back(v);
    if (std::isfinite(x.lo) && std::isfinite(x.hi) && x.hi - x.lo < inf)
        for (int i = 0; i < 3; ++i) points.push_back(PointIn(x, rng));
    std::vector<double> inside;
    for (double v : points)
        if (Contains(v, x)) inside.push_back(v);
    return inside;
}

const std::vector<Node>& NewOperations() {
    static const std::vector<Node> ops = {Of(Op::tan), Of(Op::atan2), Of(Op::min), Of(Op::max), Of(Op::powr)};
    return ops;
}

// Boxes made of the specials and random doubles, points and wide ones:
// every point of the box where the operation is defined has its exact
// value in the forward enclosure, and the backward step toward a few
// doubles about that value keeps the point.
TEST(ProvenOps, TheNewOperationsHoldTheExactValueAtTheEdges) {
    std::mt19937_64 rng(61);
    const std::vector<double>& specials = Specials();
    std::uniform_real_distribution<double> u(-5, 5);
    const auto draw = [&]() { return rng() % 3 == 0 ? u(rng) : specials[rng() % specials.size()]; };
    const auto box = [&]() {
        double a = draw(), b = rng() % 4 == 0 ? a : draw();
        if (a > b) std::swap(a, b);
        return Interval(a, b);
    };
    for (const Node& op : NewOperations()) {
        int checked = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            const Interval a = box(), b = box();
            const Interval forward = model::Forward(op, a, b);
            const std::vector<double> xs = PointsOf(a, rng), ys = PointsOf(b, rng);
            for (std::size_t i = 0; i < xs.size(); i += 1 + xs.size() / 6)
                for (std::size_t j = 0; j < ys.size(); j += 1 + ys.size() / 6) {
                    const double x = xs[i], y = op.op == Op::tan ? 0 : ys[j];
                    Real exact;
                    if (!Exact(op, x, y, exact)) continue;
                    ++checked;
                    ASSERT_TRUE(Holds(forward, exact))
                        << Name(op) << " over [" << a.lo << ", " << a.hi << "] x [" << b.lo << ", " << b.hi
                        << "] at " << std::hexfloat << x << ", " << y << ": [" << forward.lo << ", " << forward.hi
                        << "]";
                    const double near = mpfr_get_d(exact.v, MPFR_RNDN);
                    Interval z = forward;
                    if (std::isfinite(near)) z = Intersection(z, Interval(Down2(near), Up2(near)));
                    else z = Intersection(z, near > 0 ? Interval(largest, inf) : Interval(-inf, -largest));
                    ASSERT_TRUE(Holds(z, exact));
                    Interval na = a, nb = op.op == Op::tan ? Interval(0) : b;
                    ASSERT_TRUE(model::Backward(op, z, na, nb))
                        << Name(op) << " at " << std::hexfloat << x << ", " << y;
                    ASSERT_TRUE(Contains(x, na)) << Name(op) << ": " << std::hexfloat << x << " lost from [" << a.lo
                                                 << ", " << a.hi << "] with " << y << " in [" << b.lo << ", " << b.hi
                                                 << "]";
                    ASSERT_TRUE(Contains(y, nb)) << Name(op) << ": " << std::hexfloat << y << " lost from [" << b.lo
                                                 << ", " << b.hi << "] with " << x << " in [" << a.lo << ", " << a.hi
                                                 << "]";
                    // And toward a wider result about it, of any width.
                    if (!std::isfinite(near)) continue;
                    const double scale = std::exp2(std::uniform_real_distribution<double>(-30, 3)(rng));
                    const double below = scale * u(rng) * u(rng) / 25, above = scale * u(rng) * u(rng) / 25;
                    const Interval wide = Intersection(
                        forward, Interval(near - std::fabs(below) * (1 + std::fabs(near)) - 1e-300,
                                          near + std::fabs(above) * (1 + std::fabs(near)) + 1e-300));
                    if (!Holds(wide, exact)) continue;
                    na = a, nb = op.op == Op::tan ? Interval(0) : b;
                    ASSERT_TRUE(model::Backward(op, wide, na, nb)) << Name(op);
                    ASSERT_TRUE(Contains(x, na) && Contains(y, nb))
                        << Name(op) << " toward [" << wide.lo << ", " << wide.hi << "]: " << std::hexfloat << x << ", "
                        << y << " lost from [" << a.lo << ", " << a.hi << "] x [" << b.lo << ", " << b.hi << "]";
                }
        }
        EXPECT_GT(checked, 2000) << Name(op);
    }
}

// With one operand fixed (a constant), only the other is narrowed.
TEST(ProvenOps, TheNewOperationsLeaveAFixedOperandAsItIs) {
    for (const Node& op : {Of(Op::atan2), Of(Op::min), Of(Op::max), Of(Op::powr)})
        for (const bool a_fixed : {false, true}) {
            Interval a(0.5, 4), b(1, 3);
            const Interval z = Intersection(model::Forward(op, Interval(2), Interval(2)), model::Forward(op, a, b));
            ASSERT_TRUE(model::Backward(op, z, a, b, a_fixed, !a_fixed)) << Name(op);
            const Interval& fixed = a_fixed ? a : b;
            EXPECT_EQ(fixed.lo, a_fixed ? 0.5 : 1) << Name(op);
            EXPECT_EQ(fixed.hi, a_fixed ? 4 : 3) << Name(op);
            EXPECT_TRUE(Contains(2, a) && Contains(2, b)) << Name(op);
        }
}

// tan: the whole line over an interval that may hold a pole or is too far
// out to tell; tight between the poles; its backward step within a few
// doubles of the exact preimage inside one branch, and across a pole only
// the pieces that can reach the result.
TEST(ProvenOps, TanIsTheWholeLineAcrossAPoleAndTightBetween) {
    const Node tan = Of(Op::tan);
    const auto entire = [](const Interval& x) { return x.lo == -inf && x.hi == inf; };
    const double hundred_pi = 100 * 3.141592653589793;
    for (const Interval& x :
         {Interval(1.5, 1.6), Interval(-1.6, -1.5), Interval(1.5707963267948966), Interval(1.5707963267948968),
          Interval(4.71238898038469), Interval(-10, 10), Interval(-inf, 0), Interval(0, inf), Interval(1e300),
          Interval(largest), Interval(-1e9, -1e9), Interval(-inf, inf), Interval(hundred_pi + 1.5, hundred_pi + 1.6)})
        EXPECT_TRUE(entire(model::Forward(tan, x, Interval(0)))) << x.lo << " " << x.hi;
    const Interval narrow = model::Forward(tan, Interval(1, 1.1), Interval(0));
    EXPECT_LE(narrow.hi - narrow.lo, std::tan(1.1) - std::tan(1.0) + 1e-14);
    const Interval zero = model::Forward(tan, Interval(-0.0, 0.0), Interval(0));
    EXPECT_TRUE(zero.lo <= 0 && 0 <= zero.hi && zero.hi - zero.lo < 1e-300);
    const Interval sub = model::Forward(tan, Interval(tiny), Interval(0));
    EXPECT_TRUE(Contains(tiny, sub) && sub.hi <= 4 * tiny);
    EXPECT_TRUE(IsEmpty(model::Forward(tan, rigorous::Empty(), Interval(0))));
    // Just off a pole: finite, and the exact value within.
    for (double x : {1.57, 1.5707963, -1.5707963, 1e7 * 3.141592653589793}) {
        const Interval r = model::Forward(tan, Interval(x), Interval(0));
        Real exact;
        ASSERT_TRUE(Exact(tan, x, 0, exact));
        EXPECT_TRUE(Holds(r, exact)) << x;
        EXPECT_TRUE(std::isfinite(r.lo) && std::isfinite(r.hi)) << x;
    }

    // Backward inside a branch: the exact preimage of z's bounds kept, and
    // nothing more than a width of 2^-24 of the operand's beyond it.
    std::mt19937_64 rng(67);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    for (int trial = 0; trial < 500; ++trial) {
        double z1 = std::tan(u(rng)), z2 = std::tan(u(rng));
        if (z1 > z2) std::swap(z1, z2);
        Interval a(-1.5, 1.5), b(0);
        ASSERT_TRUE(model::Backward(tan, Interval(z1, z2), a, b));
        for (double z : {z1, z2}) {
            Real x, exact;
            mpfr_set_d(x.v, z, MPFR_RNDN);
            mpfr_atan(exact.v, x.v, MPFR_RNDN);
            ASSERT_TRUE(Holds(a, exact)) << "tan loses the preimage of " << z;
        }
        EXPECT_LE(a.hi - a.lo, std::atan(z2) - std::atan(z1) + 2 * 3 * 0x1p-24 + 1e-12);
    }
    // Across the pole at pi/2: only what lies just beyond it reaches the
    // large negative values; nothing reaches them from [1, 1.5].
    Interval a(1, 2), b(0);
    ASSERT_TRUE(model::Backward(tan, Interval(-1e10, -1e9), a, b));
    EXPECT_GT(a.lo, 1.5707);
    EXPECT_LT(a.hi, 1.5709);
    a = Interval(1, 1.5);
    EXPECT_FALSE(model::Backward(tan, Interval(-1e10, -1e9), a, b));
}

// atan2 over a box that holds the origin or crosses the negative x axis
// is the whole [-pi, pi], rounded outward by a double; one whose edge
// touches the axis from above reaches pi and nothing below; the sign of a
// zero bound does not matter; the subnormals, the largest doubles and
// infinite bounds are held.
TEST(ProvenOps, Atan2IsTheSoundHullAtTheOriginAndAcrossTheNegativeXAxis) {
    const Node atan2 = Of(Op::atan2);
    const auto over = [&](const Interval& y, const Interval& x) { return model::Forward(atan2, y, x); };
    const auto whole = [](const Interval& r) {
        return r.lo == -3.1415926535897936 && r.hi == 3.1415926535897936 && !BelowPi(r.hi) && BelowPi(r.lo, -1);
    };
    EXPECT_TRUE(whole(over(Interval(-1, 1), Interval(-1, 1))));
    EXPECT_TRUE(whole(over(Interval(-1, 1), Interval(-3, -2))));
    EXPECT_TRUE(whole(over(Interval(-1, 0), Interval(-3, -2)))) << "0 gives pi, below it near -pi";
    EXPECT_TRUE(whole(over(Interval(-1, -0.0), Interval(-3, -2))));
    EXPECT_TRUE(whole(over(Interval(-inf, inf), Interval(-inf, inf))));
    EXPECT_TRUE(whole(over(Interval(-1, 0), Interval(-1, 0)))) << "the origin's third quadrant and the -x axis";
    // Touching the axis from above: up to pi, nothing negative.
    for (const double zero : {0.0, -0.0}) {
        const Interval r = over(Interval(zero, 1), Interval(-3, -2));
        EXPECT_EQ(r.hi, 3.1415926535897936);
        EXPECT_GT(r.lo, 2.6);
        const Interval axis = over(Interval(zero), Interval(-3, -2));
        EXPECT_TRUE(axis.lo > 3.14 && !BelowPi(axis.hi) && BelowPi(axis.lo)) << "atan2(" << zero << ", x < 0) is pi";
        const Interval right = over(Interval(zero), Interval(2, 3));
        EXPECT_EQ(right.lo, 0);
        EXPECT_EQ(right.hi, 0);
    }
    // Boxes with the origin on their edge: the quadrants they reach.
    const Interval first = over(Interval(0, 1), Interval(0, 1));
    EXPECT_EQ(first.lo, 0);
    EXPECT_TRUE(first.hi > 1.5707963267948966 && first.hi < 1.5708);
    const Interval upper = over(Interval(0, 1), Interval(-1, 1));
    EXPECT_EQ(upper.lo, 0);
    EXPECT_EQ(upper.hi, 3.1415926535897936);
    const Interval right = over(Interval(-1, 1), Interval(0, 1));
    const auto about_half_pi = [](double v) { return v > 1.5707963267948966 && v < 1.5708; };
    EXPECT_TRUE(about_half_pi(-right.lo) && about_half_pi(right.hi));
    EXPECT_TRUE(IsEmpty(over(Interval(0), Interval(0)))) << "the origin alone has no angle";
    EXPECT_TRUE(IsEmpty(over(Interval(-0.0), Interval(0.0))));
    // Points of every size, held to MPFR.
    const double points[][2] = {{tiny, 1},       {tiny, -1},      {-tiny, -1},     {1, tiny},       {largest, largest},
                                {largest, tiny}, {tiny, largest}, {-largest, -tiny}, {1e-300, 1e300}, {1, -1e300},
                                {1, 0},          {-1, -0.0},      {1e-320, -1e-310}, {3, 4},        {-3, -4}};
    for (const auto& [y, x] : points) {
        Real exact;
        ASSERT_TRUE(Exact(atan2, y, x, exact));
        const Interval r = over(Interval(y), Interval(x));
        EXPECT_TRUE(Holds(r, exact)) << std::hexfloat << y << ", " << x;
        EXPECT_LE(DoublesBetween(r.lo, r.hi), 4) << std::hexfloat << y << ", " << x;
    }
    // Infinite bounds: the limits along the edges.
    const Interval quadrant = over(Interval(1, inf), Interval(1, inf));
    EXPECT_TRUE(quadrant.lo <= 0 && quadrant.lo > -1e-300 && quadrant.hi >= 1.5707963267948966 && quadrant.hi < 1.5708);
    const Interval strip = over(Interval(-inf, inf), Interval(1, 2));
    EXPECT_TRUE(about_half_pi(-strip.lo) && about_half_pi(strip.hi));
    const Interval left = over(Interval(1, 2), Interval(-inf, -1));
    EXPECT_TRUE(left.lo > 1.5707 && left.lo < 2.04 && left.hi == 3.1415926535897936);

    // Backward: each operand cut to what the ray of the angles leaves of it.
    Interval y(-5, 5), x(-5, 5);
    ASSERT_TRUE(model::Backward(atan2, Interval(0.78, 0.79), y, x));
    EXPECT_GT(y.lo, -1e-6);
    EXPECT_GT(x.lo, -1e-6);
    y = Interval(1, 5), x = Interval(-5, 5);
    ASSERT_TRUE(model::Backward(atan2, Interval(0.78, 0.8), y, x));
    EXPECT_GT(x.lo, 0.97);
    EXPECT_LT(x.hi, 5.0001);
    y = Interval(1, 5), x = Interval(-5, 5);
    EXPECT_FALSE(model::Backward(atan2, Interval(-1, -0.1), y, x)) << "y > 0: the angle is in (0, pi)";
    y = Interval(0), x = Interval(0);
    EXPECT_FALSE(model::Backward(atan2, Interval(-4, 4), y, x)) << "the origin gives nothing";
    y = Interval(-1, 1), x = Interval(-3, -2);
    ASSERT_TRUE(model::Backward(atan2, Interval(3.1, 3.15), y, x));
    EXPECT_GT(y.lo, -1e-6) << "near pi: y at least 0";
    EXPECT_LT(y.hi, 0.2);
}

// min and max are exact, infinite bounds and signed zeros too; backward,
// both operands are bounded on the one side and one of them on the other.
TEST(ProvenOps, MinAndMaxAreExactAndNarrowBothWays) {
    const Node min = Of(Op::min), max = Of(Op::max);
    const Interval lo = model::Forward(min, Interval(-inf, 1), Interval(0, inf));
    EXPECT_EQ(lo.lo, -inf);
    EXPECT_EQ(lo.hi, 1);
    const Interval hi = model::Forward(max, Interval(-inf, 1), Interval(0, inf));
    EXPECT_EQ(hi.lo, 0);
    EXPECT_EQ(hi.hi, inf);
    const Interval zeros = model::Forward(min, Interval(-0.0), Interval(0.0));
    EXPECT_EQ(zeros.lo, 0);
    EXPECT_EQ(zeros.hi, 0);
    EXPECT_TRUE(IsEmpty(model::Forward(max, rigorous::Empty(), Interval(1))));
    Interval a(0, 10), b(4, 10);
    ASSERT_TRUE(model::Backward(min, Interval(2, 3), a, b));
    EXPECT_EQ(a.lo, 2);
    EXPECT_EQ(a.hi, 3) << "b is above 3: a is the least";
    EXPECT_EQ(b.lo, 4);
    EXPECT_EQ(b.hi, 10);
    a = Interval(0, 10), b = Interval(0, 10);
    ASSERT_TRUE(model::Backward(min, Interval(2, 3), a, b));
    EXPECT_EQ(a.lo, 2);
    EXPECT_EQ(a.hi, 10) << "either may be the least";
    a = Interval(-10, 0), b = Interval(-10, -5);
    ASSERT_TRUE(model::Backward(max, Interval(-3, -2), a, b));
    EXPECT_EQ(a.lo, -3);
    EXPECT_EQ(a.hi, -2);
    EXPECT_EQ(b.hi, -5);
    a = Interval(5, 6), b = Interval(7, 8);
    EXPECT_FALSE(model::Backward(min, Interval(1, 2), a, b));
    a = Interval(5, 6), b = Interval(7, 8);
    EXPECT_FALSE(model::Backward(max, Interval(6.5, 6.9), a, b));
}

// a^b for any b: over a > 0 only, nothing where a has none; b = 0 gives 1
// for every a > 0, at the ends too; the subnormals and values beyond the
// doubles are held; backward by ln z = b·ln a.
TEST(ProvenOps, PowerOfAnyExponentIsOverThePositiveBase) {
    const Node powr = Of(Op::powr);
    EXPECT_TRUE(IsEmpty(model::Forward(powr, Interval(-3, -1), Interval(0.5))));
    EXPECT_TRUE(IsEmpty(model::Forward(powr, Interval(0), Interval(0.5))));
    EXPECT_TRUE(IsEmpty(model::Forward(powr, Interval(-0.0), Interval(2))));
    EXPECT_TRUE(IsEmpty(model::Forward(powr, Interval(-inf, 0), Interval(-inf, inf))));
    const Interval root = model::Forward(powr, Interval(-1, 4), Interval(0.5));
    EXPECT_EQ(root.lo, 0);
    EXPECT_TRUE(root.hi >= 2 && root.hi < 2.0000001);
    const Interval one = model::Forward(powr, Interval(0, inf), Interval(0));
    EXPECT_TRUE(Contains(1, one) && one.hi - one.lo < 1e-15);
    const Interval unit = model::Forward(powr, Interval(0, 1), Interval(0, 1));
    EXPECT_TRUE(unit.lo == 0 && unit.hi >= 1 && unit.hi < 1.0000001);
    const Interval any = model::Forward(powr, Interval(2), Interval(-inf, inf));
    EXPECT_TRUE(any.lo == 0 && any.hi == inf);
    const struct {
        double a, b;
    } points[] = {{1e300, 2}, {largest, 1.5}, {tiny, 0.5}, {tiny, -0.5}, {tiny, 2}, {1e-300, -2},
                  {2, 1100},  {0.5, 1100},    {1, 1e300}, {largest, -1}, {3, -0.0}, {1e-310, 1e-310}};
    for (const auto& [x, y] : points) {
        Real exact;
        ASSERT_TRUE(Exact(powr, x, y, exact));
        EXPECT_TRUE(Holds(model::Forward(powr, Interval(x), Interval(y)), exact)) << x << "^" << y;
    }
    Interval a(0.1, 10), b(2, 3);
    ASSERT_TRUE(model::Backward(powr, Interval(1, 8), a, b));
    EXPECT_GT(a.lo, 0.999) << "a^b >= 1 with b > 0: a >= 1";
    EXPECT_LT(a.hi, 2.8285) << "a^2 <= 8";
    a = Interval(2), b = Interval(-10, 10);
    ASSERT_TRUE(model::Backward(powr, Interval(8, 16), a, b));
    EXPECT_TRUE(b.lo > 2.9999 && b.hi < 4.0001) << b.lo << " " << b.hi;
    a = Interval(-5, 0), b = Interval(1, 2);
    EXPECT_FALSE(model::Backward(powr, Interval(0, 10), a, b)) << "no base above 0";
    a = Interval(1, 2), b = Interval(1, 2);
    EXPECT_FALSE(model::Backward(powr, Interval(-5, 0), a, b)) << "a^b > 0";
    // Whole exponents written as such are the whole power, for a < 0 too.
    const Interval whole = model::Forward(Of(Op::pow, 3), Interval(-2, -1), Interval(0));
    EXPECT_TRUE(whole.lo <= -8 && whole.hi >= -1 && whole.hi < -0.99);
}

// A random expression with the new operations beside the others.
std::string RandomNewExpression(std::mt19937_64& rng, int depth) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    if (depth == 0 || pick(4) == 0) {
        const char* leaves[] = {"p1", "p2", "t", "0.7", "2", "pi", "-1.5"};
        return leaves[pick(7)];
    }
    const std::string a = RandomNewExpression(rng, depth - 1);
    const std::string b = RandomNewExpression(rng, depth - 1);
    switch (pick(7)) {
        case 0: return "(" + a + (pick(2) ? " + " : " * ") + b + ")";
        case 1: return "tan(" + a + ")";
        case 2: return "atan2(" + a + ", " + b + ")";
        case 3: return std::string(pick(2) ? "min(" : "max(") + a + ", " + b + ")";
        case 4: return "(" + a + ")^(" + b + ")";
        case 5: {
            const char* exponents[] = {"1.5", "0.5", "-0.25", "2", "-3"};
            return "(" + a + ")^" + exponents[pick(5)];
        }
        default: {
            const char* functions[] = {"exp", "sin", "atan", "sqrt", "abs", "log"};
            return std::string(functions[pick(6)]) + "(" + a + ")";
        }
    }
}

// Random small programs with them enclose their exact value at random
// points, and over small boxes around them; a contraction toward it keeps
// the point.
TEST(ProvenOps, RandomExpressionsWithTheNewOperationsEncloseTheirExactValue) {
    CheckRandomExpressions(RandomNewExpression, 71, 4000, true);
}

// Outside a function's domain the forward step is empty and the backward
// one rejects.
TEST(ProvenOps, OutsideTheDomainNothingIsKept) {
    const Interval negative(-3, -1), any(0);
    for (Op op : {Op::sqrt, Op::log}) {
        EXPECT_TRUE(IsEmpty(model::Forward(Of(op), negative, any))) << Name(Of(op));
        Interval a = negative, b = any;
        EXPECT_FALSE(model::Backward(Of(op), Interval(0, 1), a, b)) << Name(Of(op));
    }
    Interval zero(0), b(0);
    EXPECT_TRUE(IsEmpty(model::Forward(Of(Op::pow, -1), zero, b))) << "0^-1 has no value";
    EXPECT_TRUE(IsEmpty(model::Forward(Of(Op::div), Interval(1), zero))) << "1/0 has no value";
}

// The backward step of a power once took a double of the root at a time
// until its outward-rounded power confirmed it: toward a subnormal power,
// some 10^16 steps (a constraint x^3 ... hung on y^3 near 1e-323). It ends,
// and keeps every root whose power lies in the target.
TEST(ProvenOps, ARootOfASubnormalPowerEnds) {
    const double tiny = 4.9406564584124654e-324;
    for (int n : {2, 3, 4, 5, 7, 9}) {
        for (const Interval& z : {Interval(tiny, 3 * tiny), Interval(-3 * tiny, 3 * tiny), Interval(-3 * tiny, -tiny),
                                  Interval(1e-310, 2e-308), Interval(tiny, 1)}) {
            Interval a = rigorous::Entire(), b(0);
            const bool some = model::Backward(Of(Op::pow, n), z, a, b);
            if (n % 2 == 0 && z.hi < 0) {
                EXPECT_FALSE(some) << n;
                continue;
            }
            ASSERT_TRUE(some) << n << " [" << z.lo << ", " << z.hi << "]";
            // The real root of each end of z lies in what is kept.
            for (double end : {z.lo, z.hi}) {
                if (n % 2 == 0 && end < 0) continue;
                Real root, v;
                mpfr_set_d(v.v, std::fabs(end), MPFR_RNDN);
                mpfr_rootn_ui(root.v, v.v, static_cast<unsigned long>(n), MPFR_RNDN);
                if (end < 0) mpfr_neg(root.v, root.v, MPFR_RNDN);
                EXPECT_TRUE(Holds(a, root)) << n << " " << end << " in [" << a.lo << ", " << a.hi << "]";
            }
        }
    }
}

// The upper bound of a power whose product underflows was 0, below the
// power itself: y^3 over [-3, 5e-324] was at most 0, and a constraint
// log(x) + y^3 >= 0 narrowed y below the subnormal that met it. The lower
// bound of one that overflows was infinity, above it: (1e154)^3 is finite,
// and the same constraint rejected y = 1e154.
TEST(ProvenOps, APowerThatUnderflowsOrOverflowsIsBoundedOnItsSide) {
    const double tiny = 4.9406564584124654e-324;
    for (int n : {2, 3, 4, 7}) {
        for (const Interval& x : {Interval(tiny), Interval(-3, tiny), Interval(1e-200, 1e-160), Interval(-1e-160, -1e-200),
                                  Interval(1e154, 1.7e308), Interval(-1.7e308, -1e154), Interval(-1e200, 1e200)}) {
            Interval b(0);
            const Interval power = model::Forward(Of(Op::pow, n), x, b);
            for (double end : {x.lo, x.hi}) {
                Real exact, v;
                mpfr_set_d(v.v, end, MPFR_RNDN);
                mpfr_pow_si(exact.v, v.v, n, MPFR_RNDN);
                EXPECT_TRUE(Holds(power, exact)) << end << "^" << n << " not in [" << power.lo << ", " << power.hi << "]";
            }
        }
        // Backward, the subnormal stays.
        Interval a(-3, tiny), b(0);
        ASSERT_TRUE(model::Backward(Of(Op::pow, n), Interval(0, 1), a, b));
        EXPECT_EQ(a.hi, tiny) << n;
    }
}

}  // namespace
