// The model's gradient and linear relaxations held to 200-bit MPFR: the
// exact value and partial derivatives at random vectors and times of
// random boxes lie in what the outward-rounded forward mode gives, every
// vector that meets a measurement satisfies its relaxation, and every
// vector that satisfies its inner rows meets it.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "model/gradient.h"
#include "model/inner_rows.h"
#include "model/linear_relaxation.h"
#include "model/program.h"

namespace {

using rigorous::Interval;
using model::Node;
using model::Op;
using model::Program;

struct Real {
    mpfr_t v;
    Real() { mpfr_init2(v, 200); }
    ~Real() { mpfr_clear(v); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
};

// A node's exact value and its derivatives in the parameters.
struct Dual {
    Real value;
    std::deque<Real> slope;
};

void Set(Real& r, double v) { mpfr_set_d(r.v, v, MPFR_RNDN); }

// Forward mode in MPFR, by the rules of calculus written out: false where
// the program is undefined or not differentiable at the point.
bool ExactTangent(const Program& program, const std::vector<double>& p, double t, std::deque<Dual>& nodes) {
    const std::size_t d = p.size();
    nodes.clear();
    Real f, g;  // the operation's partial derivatives in a and b
    for (const Node& n : program.nodes) {
        if (&n - program.nodes.data() >= static_cast<std::ptrdiff_t>(model::WrittenNodes(program))) break;
        Dual& z = nodes.emplace_back();
        z.slope.resize(d);
        for (Real& s : z.slope) mpfr_set_zero(s.v, 1);
        if (n.op == Op::constant || n.op == Op::time || n.op == Op::parameter) {
            Set(z.value, n.op == Op::constant ? n.value : n.op == Op::time ? t : p[static_cast<std::size_t>(n.index)]);
            if (n.op == Op::parameter) mpfr_set_ui(z.slope[static_cast<std::size_t>(n.index)].v, 1, MPFR_RNDN);
            continue;
        }
        const Dual& a = nodes[static_cast<std::size_t>(n.a)];
        const Dual* b = n.b >= 0 ? &nodes[static_cast<std::size_t>(n.b)] : nullptr;
        const mpfr_ptr x = const_cast<mpfr_ptr>(a.value.v);
        mpfr_set_ui(g.v, 0, MPFR_RNDN);
        switch (n.op) {
            case Op::add: mpfr_add(z.value.v, x, b->value.v, MPFR_RNDN), mpfr_set_ui(f.v, 1, MPFR_RNDN), mpfr_set_ui(g.v, 1, MPFR_RNDN); break;
            case Op::sub: mpfr_sub(z.value.v, x, b->value.v, MPFR_RNDN), mpfr_set_ui(f.v, 1, MPFR_RNDN), mpfr_set_si(g.v, -1, MPFR_RNDN); break;
            case Op::mul: mpfr_mul(z.value.v, x, b->value.v, MPFR_RNDN), mpfr_set(f.v, b->value.v, MPFR_RNDN), mpfr_set(g.v, x, MPFR_RNDN); break;
            case Op::div:
                if (mpfr_zero_p(b->value.v)) return false;
                mpfr_div(z.value.v, x, b->value.v, MPFR_RNDN);
                mpfr_ui_div(f.v, 1, b->value.v, MPFR_RNDN);
                mpfr_div(g.v, z.value.v, b->value.v, MPFR_RNDN), mpfr_neg(g.v, g.v, MPFR_RNDN);
                break;
            case Op::neg: mpfr_neg(z.value.v, x, MPFR_RNDN), mpfr_set_si(f.v, -1, MPFR_RNDN); break;
            case Op::pow:
                if (mpfr_zero_p(x) && n.exponent < 1) return false;
                mpfr_pow_si(z.value.v, x, n.exponent, MPFR_RNDN);
                mpfr_pow_si(f.v, x, n.exponent - 1, MPFR_RNDN), mpfr_mul_si(f.v, f.v, n.exponent, MPFR_RNDN);
                break;
            case Op::sqrt:
                if (mpfr_sgn(x) <= 0) return false;
                mpfr_sqrt(z.value.v, x, MPFR_RNDN), mpfr_mul_ui(f.v, z.value.v, 2, MPFR_RNDN), mpfr_ui_div(f.v, 1, f.v, MPFR_RNDN);
                break;
            case Op::exp: mpfr_exp(z.value.v, x, MPFR_RNDN), mpfr_set(f.v, z.value.v, MPFR_RNDN); break;
            case Op::log:
                if (mpfr_sgn(x) <= 0) return false;
                mpfr_log(z.value.v, x, MPFR_RNDN), mpfr_ui_div(f.v, 1, x, MPFR_RNDN);
                break;
            case Op::sin: mpfr_sin(z.value.v, x, MPFR_RNDN), mpfr_cos(f.v, x, MPFR_RNDN); break;
            case Op::cos: mpfr_cos(z.value.v, x, MPFR_RNDN), mpfr_sin(f.v, x, MPFR_RNDN), mpfr_neg(f.v, f.v, MPFR_RNDN); break;
            case Op::atan:
                mpfr_atan(z.value.v, x, MPFR_RNDN);
                mpfr_sqr(f.v, x, MPFR_RNDN), mpfr_add_ui(f.v, f.v, 1, MPFR_RNDN), mpfr_ui_div(f.v, 1, f.v, MPFR_RNDN);
                break;
            case Op::tanh:
                mpfr_tanh(z.value.v, x, MPFR_RNDN);
                mpfr_sqr(f.v, z.value.v, MPFR_RNDN), mpfr_ui_sub(f.v, 1, f.v, MPFR_RNDN);
                break;
            case Op::abs:
                if (mpfr_zero_p(x)) return false;
                mpfr_abs(z.value.v, x, MPFR_RNDN), mpfr_set_si(f.v, mpfr_sgn(x), MPFR_RNDN);
                break;
            case Op::tan:
                mpfr_tan(z.value.v, x, MPFR_RNDN);
                mpfr_sqr(f.v, z.value.v, MPFR_RNDN), mpfr_add_ui(f.v, f.v, 1, MPFR_RNDN);
                break;
            case Op::atan2: {
                // atan2(y, x), y the first operand: not differentiable at the
                // origin nor on the negative x axis, where the angle jumps.
                const mpfr_srcptr w = b->value.v;
                if (mpfr_zero_p(x) && mpfr_sgn(w) <= 0) return false;
                mpfr_atan2(z.value.v, x, w, MPFR_RNDN);
                Real r2;
                mpfr_sqr(r2.v, x, MPFR_RNDN), mpfr_sqr(f.v, w, MPFR_RNDN), mpfr_add(r2.v, r2.v, f.v, MPFR_RNDN);
                mpfr_div(f.v, w, r2.v, MPFR_RNDN);
                mpfr_div(g.v, x, r2.v, MPFR_RNDN), mpfr_neg(g.v, g.v, MPFR_RNDN);
                break;
            }
            case Op::min:
            case Op::max: {
                const int order = mpfr_cmp(x, b->value.v);
                if (order == 0) return false;
                const bool first = (order < 0) == (n.op == Op::min);
                mpfr_set(z.value.v, first ? x : b->value.v, MPFR_RNDN);
                mpfr_set_ui(f.v, first ? 1 : 0, MPFR_RNDN), mpfr_set_ui(g.v, first ? 0 : 1, MPFR_RNDN);
                break;
            }
            case Op::powr:
                // a^b for a > 0: b·a^b/a and a^b·ln a.
                if (mpfr_sgn(x) <= 0) return false;
                mpfr_pow(z.value.v, x, b->value.v, MPFR_RNDN);
                mpfr_div(f.v, z.value.v, x, MPFR_RNDN), mpfr_mul(f.v, f.v, b->value.v, MPFR_RNDN);
                mpfr_log(g.v, x, MPFR_RNDN), mpfr_mul(g.v, g.v, z.value.v, MPFR_RNDN);
                break;
            default: return false;
        }
        Real term;
        for (std::size_t k = 0; k < d; ++k) {
            mpfr_mul(z.slope[k].v, f.v, a.slope[k].v, MPFR_RNDN);
            if (b != nullptr) mpfr_mul(term.v, g.v, b->slope[k].v, MPFR_RNDN), mpfr_add(z.slope[k].v, z.slope[k].v, term.v, MPFR_RNDN);
        }
        if (!mpfr_number_p(z.value.v)) return false;
    }
    return true;
}

bool Holds(const Interval& x, const Real& v) { return mpfr_cmp_d(v.v, x.lo) >= 0 && mpfr_cmp_d(v.v, x.hi) <= 0; }

Program Compiled(const std::string& text) {
    Program program;
    model::CompileError error;
    EXPECT_TRUE(model::Compile(text, {"a", "b"}, program, error)) << text << ": " << error.message;
    return program;
}

// Every operation, and the built-in model's form.
const std::vector<std::string>& Expressions() {
    static const std::vector<std::string> texts = {
        "20*exp(-a*t) - 8*exp(-b*t)", "a*b - a/(b*b + t + 1)", "(a - b)^3 + a^-2*t", "sqrt(a*a + b*b + 1)*t",
        "log(a*a + 1) - b*t",         "sin(a*t) + cos(b + t)",  "atan(a - b*t)*tanh(a*b)", "abs(a - b) + -a",
        // tan, atan2 (in the right half-plane and in the upper left
        // quadrant), min and max, and powers of any exponent.
        "tan(a*t/8) + b", "atan2(a*t - b, a + 3)", "atan2(b + 3, a - 3*t)*t", "min(a, b)*t + max(a*b, t)",
        "(a*a + 1)^b + (b + 3)^0.5*t", "t^a - 2^(b*t)",
    };
    return texts;
}

struct Draw {
    std::mt19937_64 rng{53};
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    // Wide or narrow, around a point of [-2, 2].
    Interval Box() {
        const double c = Uniform(-2, 2), w = Uniform(0, 1) < 0.5 ? Uniform(0, 1) : Uniform(0, 1e-6);
        return Interval(c - w, c + w);
    }
    double In(const Interval& x) { return x.lo == x.hi ? x.lo : Uniform(x.lo, x.hi); }
};

TEST(ModelGradient, HoldsTheExactValueAndDerivativesOverTheBox) {
    Draw draw;
    model::TangentScratch scratch;
    std::deque<Dual> exact;
    for (const std::string& text : Expressions()) {
        const Program program = Compiled(text);
        int checked = 0;
        for (int trial = 0; trial < 400; ++trial) {
            const std::vector<Interval> p = {draw.Box(), draw.Box()};
            const Interval t(draw.Uniform(0, 1), draw.Uniform(1, 3));
            // Points too, where every rounding shows.
            const bool point = trial % 3 == 0;
            const std::vector<double> q = {draw.In(p[0]), draw.In(p[1])};
            const double at = draw.In(t);
            const std::vector<Interval> box = point ? std::vector<Interval>{q[0], q[1]} : p;
            const model::Tangent tangent = model::TangentOver(program, box, point ? Interval(at) : t, scratch);
            if (!tangent.smooth || !ExactTangent(program, q, at, exact)) continue;
            ++checked;
            const Dual& y = exact[static_cast<std::size_t>(program.result)];
            EXPECT_TRUE(Holds(tangent.value, y.value)) << text;
            for (std::size_t k = 0; k < 2; ++k)
                EXPECT_TRUE(Holds(tangent.gradient[k], y.slope[k]))
                    << text << ": d/d" << "ab"[k] << " at (" << q[0] << ", " << q[1] << ", " << at << ")";
        }
        EXPECT_GT(checked, 100) << text;
    }
}

// Where an operation is not differentiable over the box, the gradient says
// so rather than give a slope that would not hold.
TEST(ModelGradient, NotSmoothWhereARootALogarithmOrADivisorReachesZero) {
    model::TangentScratch scratch;
    for (const char* text : {"sqrt(a)", "log(a)", "b/a", "a^-1", "a^0.5", "a^b", "tan(a*2)", "atan2(a, b - 2)",
                             "atan2(a, b - 1)"})
        EXPECT_FALSE(model::TangentOver(Compiled(text), {Interval(-1, 1), Interval(1)}, Interval(0), scratch).smooth)
            << text;
    EXPECT_TRUE(model::TangentOver(Compiled("abs(a)"), {Interval(-1, 1), Interval(1)}, Interval(0), scratch).smooth);
    // Lipschitz, with slopes in [0, 1] where either operand may be the
    // extreme one; atan2 along the negative x axis from above.
    for (const char* text : {"min(a, b)", "max(a, b)", "atan2(a + 1, b - 2)", "atan2(a + 1, b)"})
        EXPECT_TRUE(model::TangentOver(Compiled(text), {Interval(-1, 1), Interval(1)}, Interval(0), scratch).smooth)
            << text;
}

// a·q ≤ b at the vector, exactly.
bool Satisfies(const rigorous::LinearRow& row, const std::vector<double>& q) {
    Real sum, term;
    mpfr_set_zero(sum.v, 1);
    for (std::size_t k = 0; k < q.size(); ++k) {
        mpfr_set_d(term.v, row.a[k], MPFR_RNDN);
        mpfr_mul_d(term.v, term.v, q[k], MPFR_RNDN);
        mpfr_add(sum.v, sum.v, term.v, MPFR_RNDN);
    }
    return mpfr_cmp_d(sum.v, row.b) <= 0;
}

// A measurement made at a vector of the box: its outputs a little around
// the exact model's at a time of its window. The vector satisfies every
// row of the relaxation, and a vector that satisfies the inner rows at
// the window's middle meets the measurement there.
TEST(ModelRelaxation, OuterRowsHoldTheVectorsThatMeetAndInnerRowsHoldOnlyThose) {
    Draw draw;
    model::RelaxationScratch scratch;
    std::deque<Dual> exact;
    int outer = 0, inner = 0;
    for (const std::string& text : Expressions()) {
        const Program program = Compiled(text);
        for (int trial = 0; trial < 200; ++trial) {
            const std::vector<Interval> p = {draw.Box(), draw.Box()};
            const std::vector<double> q = {draw.In(p[0]), draw.In(p[1])};
            const Interval window(draw.Uniform(0, 1), draw.Uniform(1, 3));
            const double at = draw.In(window);
            if (!ExactTangent(program, q, at, exact)) continue;
            const double y = mpfr_get_d(exact[static_cast<std::size_t>(program.result)].value.v, MPFR_RNDN);
            const double spread = draw.Uniform(1e-9, 1);
            const Interval measured(y - spread, y + spread);
            std::vector<rigorous::LinearRow> rows;
            model::AppendRelaxation(program, p, window, measured, rows, scratch);
            for (const rigorous::LinearRow& row : rows) {
                EXPECT_TRUE(Satisfies(row, q)) << text;
                ++outer;
            }

            rows.clear();
            const double middle = window.lo + (window.hi - window.lo) / 2;
            model::AppendInnerRows(program, p, middle, measured, trial % 2 == 1, rows, scratch);
            if (rows.empty()) continue;
            const std::vector<double> r = {draw.In(p[0]), draw.In(p[1])};
            if (!std::all_of(rows.begin(), rows.end(), [&](const auto& row) { return Satisfies(row, r); })) continue;
            if (!ExactTangent(program, r, middle, exact)) continue;
            ++inner;
            const Real& v = exact[static_cast<std::size_t>(program.result)].value;
            EXPECT_TRUE(Holds(measured, v)) << text << " at (" << r[0] << ", " << r[1] << ")";
        }
    }
    EXPECT_GT(outer, 500);
    EXPECT_GT(inner, 50);
}

}  // namespace
