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

// Owns one 200-bit number, which is NaN until it is set. Copying is deleted because an mpfr_t
// points to memory of its own, and two copies would both clear it.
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
    // One entry for each parameter. A deque can build its elements in place, whereas resizing a
    // vector needs a type that can be moved or copied, which Real is not.
    std::deque<Real> slope;
};

// Exact, since the 53 bits of a double fit in 200.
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

// Both ends belong to the interval. The value is compared at its full precision, because rounding
// it to a double first could move it across a bound.
bool Holds(const Interval& x, const Real& v) { return mpfr_cmp_d(v.v, x.lo) >= 0 && mpfr_cmp_d(v.v, x.hi) <= 0; }

// The names fix the order of the parameters: a is index 0 and b is index 1 in every box and vector
// below.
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
    // The seed is fixed, so each test starts from the same sequence. Adding or reordering draws
    // changes every later case and may move the counts checked at the end.
    std::mt19937_64 rng{53};
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    // Wide or narrow, around a point of [-2, 2].
    Interval Box() {
        // w is half the width: up to 1 in about half of the boxes and up to 1e-6 in the others.
        const double c = Uniform(-2, 2), w = Uniform(0, 1) < 0.5 ? Uniform(0, 1) : Uniform(0, 1e-6);
        return Interval(c - w, c + w);
    }
    // The distribution draws from the half-open range [lo, hi), which is empty for a single point,
    // so a point is returned directly.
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
            // The vector and time are drawn inside the box and window, so the enclosure over
            // either the whole box or the point alone has to hold their exact value and slopes.
            const std::vector<double> q = {draw.In(p[0]), draw.In(p[1])};
            const double at = draw.In(t);
            const std::vector<Interval> box = point ? std::vector<Interval>{q[0], q[1]} : p;
            const model::Tangent tangent = model::TangentOver(program, box, point ? Interval(at) : t, scratch);
            // Trials where the gradient makes no claim, or the exact derivative does not exist,
            // are skipped. The count after the loop keeps the test from passing on skipped trials
            // alone.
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
    // A product of two doubles needs at most 106 bits, so each term is exact and only the running
    // sum is rounded, at 200 bits.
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
            // The measurement is centred on q's own output at a time inside the window. That makes
            // q a known solution, which no outer row may cut off.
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
            // The inner rows speak of this one time and not of the whole window, so the exact
            // check of r below must use the same value.
            const double middle = window.lo + (window.hi - window.lo) / 2;
            // Odd and even trials pass different values of the flag, so both settings are
            // exercised.
            model::AppendInnerRows(program, p, middle, measured, trial % 2 == 1, rows, scratch);
            // Without rows, all_of would be true for any vector, and r would be held to a promise
            // that was never made.
            if (rows.empty()) continue;
            // A new vector, drawn without regard to the measurement: q meets it by construction at
            // its own time, so q would say little about whether the inner rows are strict enough.
            const std::vector<double> r = {draw.In(p[0]), draw.In(p[1])};
            if (!std::all_of(rows.begin(), rows.end(), [&](const auto& row) { return Satisfies(row, r); })) continue;
            if (!ExactTangent(program, r, middle, exact)) continue;
            ++inner;
            const Real& v = exact[static_cast<std::size_t>(program.result)].value;
            EXPECT_TRUE(Holds(measured, v)) << text << " at (" << r[0] << ", " << r[1] << ")";
        }
    }
    // outer counts rows while inner counts vectors that passed all their rows. Without these
    // floors, a relaxation that returned no rows would pass.
    EXPECT_GT(outer, 500);
    EXPECT_GT(inner, 50);
}

// Σ a_k·q_k - b + shift, exactly: where the row lies from the vector.
void RowAt(const rigorous::LinearRow& row, const std::vector<double>& q, double shift, Real& out) {
    Real term;
    mpfr_set_d(out.v, shift, MPFR_RNDN);
    mpfr_sub_d(out.v, out.v, row.b, MPFR_RNDN);
    for (std::size_t k = 0; k < q.size(); ++k) {
        mpfr_set_d(term.v, row.a[k], MPFR_RNDN);
        mpfr_mul_d(term.v, term.v, q[k], MPFR_RNDN);
        mpfr_add(out.v, out.v, term.v, MPFR_RNDN);
    }
}

// The planes themselves, whatever the measurement: measured only from
// above, Y = (-inf, v], the rows are the lower planes, a·q - b + v, and
// each lies under the exact model at every vector of the box and every
// time of the window, its corners and ends included; measured only from
// below, Y = [v, +inf), they are the upper planes, v - a·q + b, over it.
TEST(ModelRelaxation, EachPlaneLiesOnItsSideOfTheModelOverTheBoxAndTheWindow) {
    Draw draw;
    model::RelaxationScratch scratch;
    std::deque<Dual> exact;
    Real plane, value;
    int checked = 0;
    for (const std::string& text : Expressions()) {
        const Program program = Compiled(text);
        for (int trial = 0; trial < 150; ++trial) {
            const std::vector<Interval> p = {draw.Box(), draw.Box()};
            const Interval window(draw.Uniform(0, 1), draw.Uniform(1, 3));
            // The level: the model at a vector and time of the box, so that
            // the planes cross the box and are not left out as redundant.
            if (!ExactTangent(program, {draw.In(p[0]), draw.In(p[1])}, draw.In(window), exact)) continue;
            const double v = mpfr_get_d(exact[static_cast<std::size_t>(program.result)].value.v, MPFR_RNDN);
            for (const bool lower : {true, false}) {
                std::vector<rigorous::LinearRow> rows;
                const Interval measured = lower ? Interval(-rigorous::infinity, v) : Interval(v, rigorous::infinity);
                model::AppendRelaxation(program, p, window, measured, rows, scratch);
                for (const rigorous::LinearRow& row : rows)
                    for (int k = 0; k < 12; ++k) {
                        // The box's corners and the window's ends first.
                        const std::vector<double> q =
                            k < 4 ? std::vector<double>{k % 2 ? p[0].hi : p[0].lo, k / 2 ? p[1].hi : p[1].lo}
                                  : std::vector<double>{draw.In(p[0]), draw.In(p[1])};
                        const double t = k < 2 ? (k ? window.hi : window.lo) : draw.In(window);
                        if (!ExactTangent(program, q, t, exact)) continue;
                        mpfr_set(value.v, exact[static_cast<std::size_t>(program.result)].value.v, MPFR_RNDN);
                        RowAt(row, q, v, plane);
                        if (!lower)
                            mpfr_neg(plane.v, plane.v, MPFR_RNDN), mpfr_add_d(plane.v, plane.v, 2 * v, MPFR_RNDN);
                        const int side = mpfr_cmp(plane.v, value.v);
                        EXPECT_TRUE(lower ? side <= 0 : side >= 0)
                            << text << (lower ? ": lower" : ": upper") << " plane at (" << q[0] << ", " << q[1]
                            << ") and t = " << t << " is on the wrong side of the model";
                        ++checked;
                    }
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

// a·b over a in [1, 2], b in [3, 4], measured in [5, 6]: its gradient over
// the box is ([3, 4], [1, 2]), so through the lower corner (1, 3), where the
// model is 3, its planes are 3a + b - 3 below and 4a + 2b - 7 above, and
// through the upper corner (2, 4), where it is 8, 4a + 2b - 8 below and
// 3a + b - 2 above: the rows keep the lower planes under 6 and the upper
// ones over 5. Rounded outward, each row is the one worked by hand made
// looser, at every vector of the box (at its corners: the rows are
// linear), by no more than a few roundings.
TEST(ModelRelaxation, TheRowsOfAProductAreTheOnesWorkedByHand) {
    const Program program = Compiled("a*b");
    const std::vector<Interval> box = {Interval(1, 2), Interval(3, 4)};
    model::RelaxationScratch scratch;
    std::vector<rigorous::LinearRow> rows;
    model::AppendRelaxation(program, box, Interval(0, 1), Interval(5, 6), rows, scratch);
    const std::vector<rigorous::LinearRow> hand = {{{3, 1}, 9}, {{-4, -2}, -12}, {{4, 2}, 14}, {{-3, -1}, -7}};
    ASSERT_EQ(rows.size(), hand.size());
    Real given, worked;
    for (std::size_t r = 0; r < hand.size(); ++r)
        for (const double a : {box[0].lo, box[0].hi})
            for (const double b : {box[1].lo, box[1].hi}) {
                RowAt(rows[r], {a, b}, 0, given);
                RowAt(hand[r], {a, b}, 0, worked);
                EXPECT_LE(mpfr_cmp(given.v, worked.v), 0) << "row " << r << " at (" << a << ", " << b << ")";
                mpfr_sub(given.v, worked.v, given.v, MPFR_RNDN);
                EXPECT_LT(mpfr_get_d(given.v, MPFR_RNDN), 1e-13) << "row " << r << " at (" << a << ", " << b << ")";
            }
    // Measured so widely that the whole box meets each row: none is given.
    rows.clear();
    model::AppendRelaxation(program, box, Interval(0, 1), Interval(-100, 100), rows, scratch);
    EXPECT_TRUE(rows.empty());
}

// The times of a window an inner guess is proven at: its 17 evenly spaced
// ones, ends included.
std::vector<double> WitnessTimes(const MeasurementRow& m) {
    std::vector<double> times;
    for (int k = 0; k <= 16; ++k) times.push_back(k == 16 ? m.t2 : m.t1 + (m.t2 - m.t1) * k / 16);
    return times;
}

// A guess at an extreme is the optimum of the inner rows, which lies on
// several of them at once, and the solver takes a vector as meeting a row
// when it misses it by less than its tolerance: with the rows' bounds
// drawn in well beyond that, the vector it gives meets every measurement,
// at one of the times it is proven at, in the exact model. Measurements
// made at a vector of a random box, some at one time, some over a window,
// their outputs wide or narrower than the solver's tolerance (where no
// vector should be guessed at all); models linear in their parameters,
// where the rows are the model itself, and curved ones.
TEST(ModelInnerRows, AGuessMeetsEveryMeasurementInTheExactModel) {
    Draw draw;
    model::RelaxationScratch scratch;
    std::deque<Dual> exact;
    const std::vector<std::string> texts = {"a + b*t", "a*t - b", "(a + 2*b)*t + a", "20*exp(-a*t) - 8*exp(-b*t)",
                                            "a*b - a/(b*b + t + 1)"};
    int guesses = 0;
    for (const std::string& text : texts) {
        const Program program = Compiled(text);
        for (int trial = 0; trial < 120; ++trial) {
            const std::vector<Interval> p = {draw.Box(), draw.Box()};
            const std::vector<double> q = {draw.In(p[0]), draw.In(p[1])};
            std::vector<MeasurementRow> rows;
            bool defined = true;
            for (int r = 0; r < 4 && defined; ++r) {
                const double t1 = draw.Uniform(0, 3), t2 = trial % 2 ? t1 : t1 + draw.Uniform(0, 0.5);
                const double at = draw.In(Interval(t1, t2));
                defined = ExactTangent(program, q, at, exact);
                const double y = mpfr_get_d(exact[static_cast<std::size_t>(program.result)].value.v, MPFR_RNDN);
                const double spread =
                    (1 + std::fabs(y)) * (trial % 3 == 0 ? draw.Uniform(1e-12, 1e-8) : draw.Uniform(1e-4, 1e-1));
                rows.push_back({t1, t2, y - spread, y + spread});
            }
            if (!defined) continue;
            for (std::size_t i = 0; i < 2; ++i)
                for (const bool maximum : {false, true}) {
                    const std::vector<double> v = model::InnerExtreme(program, rows, p, i, maximum, scratch);
                    if (v.empty()) continue;
                    ++guesses;
                    ASSERT_EQ(v.size(), 2u);
                    EXPECT_TRUE(Contains(v[0], p[0]) && Contains(v[1], p[1])) << text;
                    for (const MeasurementRow& m : rows) {
                        bool met = false;
                        for (const double t : WitnessTimes(m))
                            met = met || (ExactTangent(program, v, t, exact) &&
                                          Holds(Interval(m.y1, m.y2),
                                                exact[static_cast<std::size_t>(program.result)].value));
                        EXPECT_TRUE(met) << text << ": the guess (" << v[0] << ", " << v[1] << ") at the "
                                         << (maximum ? "maximum" : "minimum") << " of " << "ab"[i]
                                         << " misses the measurement in [" << m.y1 << ", " << m.y2 << "] over ["
                                         << m.t1 << ", " << m.t2 << "]";
                    }
                }
        }
    }
    EXPECT_GT(guesses, 100);
}

}  // namespace
