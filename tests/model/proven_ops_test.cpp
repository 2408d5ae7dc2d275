// Each operation's forward enclosure holds the exact value, and its backward
// projection keeps every operand that gives a result in the narrowed one:
// random operands in every sign case, exact values in 200-bit MPFR.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/proven_ops.h"

namespace {

using model::Interval;
using model::Node;
using model::Op;

constexpr mpfr_prec_t bits = 200;

struct Real {
    mpfr_t v;
    Real() { mpfr_init2(v, bits); }
    ~Real() { mpfr_clear(v); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
};

// The exact op(a, b), and false where it is undefined.
bool Exact(const Node& n, double a, double b, Real& r) {
    Real x, y;
    mpfr_set_d(x.v, a, MPFR_RNDN);
    mpfr_set_d(y.v, b, MPFR_RNDN);
    switch (n.op) {
        case Op::add: mpfr_add(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::sub: mpfr_sub(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::mul: mpfr_mul(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::div:
            if (b == 0) return false;
            mpfr_div(r.v, x.v, y.v, MPFR_RNDN);
            break;
        case Op::neg: mpfr_neg(r.v, x.v, MPFR_RNDN); break;
        case Op::pow:
            if (a == 0 && n.exponent < 0) return false;
            mpfr_pow_si(r.v, x.v, n.exponent, MPFR_RNDN);
            break;
        case Op::sqrt:
            if (a < 0) return false;
            mpfr_sqrt(r.v, x.v, MPFR_RNDN);
            break;
        case Op::exp: mpfr_exp(r.v, x.v, MPFR_RNDN); break;
        case Op::log:
            if (a <= 0) return false;
            mpfr_log(r.v, x.v, MPFR_RNDN);
            break;
        case Op::abs: mpfr_abs(r.v, x.v, MPFR_RNDN); break;
        case Op::sin: mpfr_sin(r.v, x.v, MPFR_RNDN); break;
        case Op::cos: mpfr_cos(r.v, x.v, MPFR_RNDN); break;
        case Op::atan: mpfr_atan(r.v, x.v, MPFR_RNDN); break;
        case Op::tanh: mpfr_tanh(r.v, x.v, MPFR_RNDN); break;
        default: return false;
    }
    return true;
}

bool Holds(const Interval& x, const Real& v) { return mpfr_cmp_d(v.v, x.lo) >= 0 && mpfr_cmp_d(v.v, x.hi) <= 0; }

Node Of(Op op, int exponent = 0) {
    Node n{op};
    n.exponent = exponent;
    return n;
}

std::string Name(const Node& n) {
    const char* names[] = {"constant", "parameter", "time", "add", "sub", "mul", "div", "neg", "pow",
                           "sqrt",     "exp",       "log",  "sin", "cos", "atan", "tanh", "abs"};
    return std::string(names[static_cast<int>(n.op)]) + (n.op == Op::pow ? std::to_string(n.exponent) : "");
}

const std::vector<Node>& Operations() {
    static const std::vector<Node> ops = {
        Of(Op::add), Of(Op::sub),     Of(Op::mul),     Of(Op::div),  Of(Op::neg),  Of(Op::pow, 2),
        Of(Op::pow, 3), Of(Op::pow, -1), Of(Op::pow, -2), Of(Op::sqrt), Of(Op::exp), Of(Op::log), Of(Op::abs),
    };
    return ops;
}

// Those with a forward enclosure but no backward narrowing yet.
const std::vector<Node>& ForwardOnly() {
    static const std::vector<Node> ops = {Of(Op::sin), Of(Op::cos), Of(Op::atan), Of(Op::tanh)};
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
    std::vector<Node> all = Operations();
    all.insert(all.end(), ForwardOnly().begin(), ForwardOnly().end());
    for (const Node& op : all) {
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
            EXPECT_TRUE(Contains(a, x)) << Name(op) << ": " << x << " lost from [" << a0.lo << ", " << a0.hi << "]";
            EXPECT_TRUE(Contains(b, y) || op.b < 0) << Name(op);
            if (a.hi - a.lo < a0.hi - a0.lo) ++narrowed;
        }
        EXPECT_GT(checked, 100) << Name(op);
        // A factor's box often holds 0, and then the other's cannot be
        // narrowed: a quarter of the cases is the bar of a projection that
        // is not idle.
        EXPECT_GT(narrowed, checked / 4) << Name(op) << " narrows";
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
    EXPECT_TRUE(Contains(a, -1) && Contains(a, 1));
    EXPECT_LT(a.hi, 1.0001);
    // x·0 is 0 for every x: nothing to narrow.
    a = Interval(-5, 5);
    b = Interval(0);
    EXPECT_TRUE(model::Backward(Of(Op::mul), Interval(0), a, b));
    EXPECT_EQ(a.lo, -5);
    EXPECT_EQ(a.hi, 5);
}

}  // namespace
