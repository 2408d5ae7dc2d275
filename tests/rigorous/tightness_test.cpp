// The proven arithmetic is tight as well as sound: each bound lies on the
// outer side of the correctly rounded bound (MPFR, rounded toward -inf for a
// lower bound, +inf for an upper one) and at most a stated number of doubles
// beyond it: 1 for + - * /, 3 for exp and log (the C library's own error of
// about one double, then the two-double widening).
#include <gtest/gtest.h>

#include <mpfr.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rigorous/interval.h"

namespace {

using rigorous::Interval;

enum class Op { add, sub, mul, div };

// a op b rounded as MPFR rounds at 53 bits: correctly, in direction `rnd`.
double Rounded(Op op, double a, double b, mpfr_rnd_t rnd) {
    mpfr_t x, y, r;
    mpfr_inits2(53, x, y, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(x, a, MPFR_RNDN);
    mpfr_set_d(y, b, MPFR_RNDN);
    switch (op) {
        case Op::add: mpfr_add(r, x, y, rnd); break;
        case Op::sub: mpfr_sub(r, x, y, rnd); break;
        case Op::mul: mpfr_mul(r, x, y, rnd); break;
        case Op::div: mpfr_div(r, x, y, rnd); break;
    }
    const double d = mpfr_get_d(r, rnd);
    mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
    return d;
}

double RoundedUnary(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double a, mpfr_rnd_t rnd) {
    mpfr_t x, r;
    mpfr_inits2(53, x, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(x, a, MPFR_RNDN);
    f(r, x, rnd);
    const double d = mpfr_get_d(r, rnd);
    mpfr_clears(x, r, static_cast<mpfr_ptr>(nullptr));
    return d;
}

// The correctly rounded outer bounds of x op y: the extremes of the four
// corner results, each rounded outward.
Interval Correct(Op op, const Interval& x, const Interval& y) {
    if (op == Op::add) return Interval(Rounded(op, x.lo, y.lo, MPFR_RNDD), Rounded(op, x.hi, y.hi, MPFR_RNDU));
    if (op == Op::sub) return Interval(Rounded(op, x.lo, y.hi, MPFR_RNDD), Rounded(op, x.hi, y.lo, MPFR_RNDU));
    double lo = rigorous::infinity, hi = -rigorous::infinity;
    for (double a : {x.lo, x.hi})
        for (double b : {y.lo, y.hi}) {
            lo = std::min(lo, Rounded(op, a, b, MPFR_RNDD));
            hi = std::max(hi, Rounded(op, a, b, MPFR_RNDU));
        }
    return Interval(lo, hi);
}

Interval Apply(Op op, const Interval& x, const Interval& y) {
    switch (op) {
        case Op::add: return x + y;
        case Op::sub: return x - y;
        case Op::mul: return x * y;
        case Op::div: return x / y;
    }
    return rigorous::Empty();
}

// How many doubles `ours` lies beyond `correct`, outward; -1 when it lies
// inside, which would lose the exact value.
int DoublesOutward(double ours, double correct, bool lower) {
    if (lower ? ours > correct : ours < correct) return -1;
    int steps = 0;
    for (double v = correct; v != ours && steps < 100; ++steps) v = lower ? rigorous::NextDown(v) : rigorous::NextUp(v);
    return steps;
}

::testing::AssertionResult Tight(const Interval& ours, const Interval& correct, int allowed) {
    const int lo = DoublesOutward(ours.lo, correct.lo, true);
    const int hi = DoublesOutward(ours.hi, correct.hi, false);
    if (lo >= 0 && lo <= allowed && hi >= 0 && hi <= allowed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "lower bound " << lo << " and upper bound " << hi
                                         << " doubles outward (-1: inside), at most " << allowed << " allowed";
}

// Bounds whose results are not exact in doubles, so that rounding shows.
const Interval positive(1.1, 2.3);
const Interval negative(-3.7, -0.3);
const Interval mixed(-1.9, 2.9);

struct Row {
    const char* label;
    Interval x, y;
};

// The sign cases of the product and, where the divisor excludes 0, of the
// quotient: P positive, N negative, M holding 0 inside.
const Row product_rows[] = {
    {"P*P", positive, positive}, {"P*N", positive, negative}, {"P*M", positive, mixed},
    {"N*P", negative, positive}, {"N*N", negative, negative}, {"N*M", negative, mixed},
    {"M*P", mixed, positive},    {"M*N", mixed, negative},    {"M*M", mixed, mixed},
};
const Row quotient_rows[] = {
    {"P/P", positive, positive}, {"P/N", positive, negative}, {"N/P", negative, positive},
    {"N/N", negative, negative}, {"M/P", mixed, positive},    {"M/N", mixed, negative},
};

// Each row as given, with its operands swapped where the operation commutes,
// and with an operand negated (the result is then negated back).
void CheckRows(Op op, const Row* rows, int count) {
    for (int i = 0; i < count; ++i) {
        const Row& r = rows[i];
        EXPECT_TRUE(Tight(Apply(op, r.x, r.y), Correct(op, r.x, r.y), 1)) << r.label;
        if (op == Op::add || op == Op::mul) {
            EXPECT_TRUE(Tight(Apply(op, r.y, r.x), Correct(op, r.y, r.x), 1)) << r.label << " swapped";
        }
        if (op == Op::mul || op == Op::div) {
            EXPECT_TRUE(Tight(-Apply(op, -r.x, r.y), Correct(op, r.x, r.y), 1)) << r.label << " first negated";
            EXPECT_TRUE(Tight(-Apply(op, r.x, -r.y), Correct(op, r.x, r.y), 1)) << r.label << " second negated";
        }
    }
}

TEST(ProvenTightness, SumAndDifferenceWithinOneDouble) {
    const Row rows[] = {
        {"P+P", positive, positive}, {"P+N", positive, negative}, {"N+M", negative, mixed},
        {"tiny+large", Interval(1e-300, 3e-300), Interval(1.0, 3.0)},
        {"near overflow", Interval(1e308, 1.5e308), Interval(1e307, 1.2e307)},
    };
    CheckRows(Op::add, rows, std::size(rows));
    CheckRows(Op::sub, rows, std::size(rows));
}

TEST(ProvenTightness, ProductWithinOneDoubleInEverySignCase) {
    CheckRows(Op::mul, product_rows, std::size(product_rows));
}

TEST(ProvenTightness, QuotientWithinOneDoubleInEverySignCase) {
    CheckRows(Op::div, quotient_rows, std::size(quotient_rows));
}

TEST(ProvenTightness, ExpAndLogWithinTheirStatedWidening) {
    for (const Interval& x : {Interval(-3.7, 0.3), Interval(0.1, 2.3), Interval(-700.5, -650.25), Interval(1.0 / 3, 700.1)}) {
        const Interval ours = rigorous::Exp(x);
        const Interval correct(RoundedUnary(mpfr_exp, x.lo, MPFR_RNDD), RoundedUnary(mpfr_exp, x.hi, MPFR_RNDU));
        EXPECT_TRUE(Tight(ours, correct, 3)) << "exp [" << x.lo << ", " << x.hi << "]";
        // At least the two doubles of the widening, so the C library's
        // error never reaches the exact value.
        EXPECT_GE(DoublesOutward(ours.hi, correct.hi, false), 1);
    }
    for (const Interval& x : {Interval(0.1, 2.3), Interval(1e-300, 3.7), Interval(1.5, 1e300)}) {
        const Interval ours = rigorous::Log(x);
        const Interval correct(RoundedUnary(mpfr_log, x.lo, MPFR_RNDD), RoundedUnary(mpfr_log, x.hi, MPFR_RNDU));
        EXPECT_TRUE(Tight(ours, correct, 3)) << "log [" << x.lo << ", " << x.hi << "]";
    }
}

}  // namespace
