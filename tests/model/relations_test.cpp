// Relations: outputs told from constraints, their errors, and constraints
// held to 200-bit MPFR: a revision never drops a vector that meets one, a
// box said to hold one holds it at every point, and a paving of
// constraints alone keeps every vector of the set they describe.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "interval/interval.h"
#include "model/model_paver.h"
#include "model/relations.h"
#include "rigorous/proven_engine.h"
#include "exact_program.h"

namespace {

using model::Constraint;
using model::Op;
using model::Relations;
using rigorous::Interval;

constexpr double infinity = std::numeric_limits<double>::infinity();

// Whether the constraint holds at the point, exactly; -1 where it has no
// value.
int Meets(const Constraint& c, const std::vector<double>& p) {
    exact::Real g;
    return !exact::Value(c.program, p, 0, {}, g) ? -1 : mpfr_cmp_d(g.v, c.lo) >= 0 && mpfr_cmp_d(g.v, c.hi) <= 0;
}

Relations Compiled(const std::vector<std::string>& texts, const std::vector<std::string>& parameters) {
    Relations r;
    model::RelationError error;
    EXPECT_TRUE(model::CompileRelations(texts, parameters, r, error))
        << error.relation << ": " << model::Describe(texts[error.relation], error.error);
    return r;
}

TEST(Relations, OutputsAreToldFromConstraints) {
    const Relations r = Compiled({"a*exp(-k*t)", "k <= a", "a = 2*k", "2*k >= a  # a comment", "pi = a"}, {"a", "k"});
    ASSERT_NE(r.OnlyOutput(), nullptr);
    EXPECT_EQ(r.OnlyOutput()->parameters, (std::vector<std::string>{"a", "k"}));
    ASSERT_EQ(r.constraints.size(), 4u);
    const double bounds[][2] = {{-infinity, 0}, {0, 0}, {0, infinity}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.constraints[i].lo, bounds[i][0]) << i;
        EXPECT_EQ(r.constraints[i].hi, bounds[i][1]) << i;
    }
    EXPECT_EQ(r.constraints[2].text, "2*k >= a  # a comment");
    // The constraint is left - right: at a = 3, k = 1, k - a = -2.
    exact::Real g;
    ASSERT_TRUE(exact::Value(r.constraints[0].program, {3, 1}, 0, {}, g));
    EXPECT_EQ(mpfr_get_d(g.v, MPFR_RNDN), -2);
    EXPECT_NE(Compiled({"y = a*exp(-k*t)"}, {"a", "k"}).OnlyOutput(), nullptr);
    const Relations alone = Compiled({"a^2 + k^2 <= 4"}, {"a", "k"});
    EXPECT_TRUE(alone.outputs.empty());
    EXPECT_EQ(alone.constraints.size(), 1u);
    EXPECT_EQ(model::RelationLines("a*t\n\n  # none\nk <= a # why\n"),
              (std::vector<model::RelationLine>{{1, "a*t"}, {4, "k <= a # why"}}));
}

TEST(Relations, AWrongRelationIsToldAtItsColumn) {
    const struct {
        std::vector<std::string> texts;
        std::size_t relation;
        int column;
        std::string message;
    } cases[] = {
        {{"a*t", "z = a"}, 1, 1, "z is neither an output of the data (y) nor a parameter (a, k)"},
        {{"t = a"}, 0, 1, "t is an input of the data"},
        {{"a*t", "y = k"}, 1, 1, "y is given by an earlier relation"},
        {{"a*t", "a*t"}, 1, 1, "y is given by an earlier relation"},
        {{"k <= t*a"}, 0, 6, "t is an input of the data: a constraint is of the parameters alone"},
        {{"k < a"}, 0, 3, "<= is expected"},
        {{"k > a"}, 0, 3, ">= is expected"},
        {{"k <= a <= 3"}, 0, 8, "a relation has one sign"},
        {{"k == a"}, 0, 4, "a relation has one sign"},
        {{"k <= q"}, 0, 6, "unknown name 'q'"},
        {{"k <= "}, 0, 5, "an expression is expected"},
        {{"y = "}, 0, 4, "an expression is expected"},
        {{" = a"}, 0, 1, "an expression is expected"},
    };
    for (const auto& c : cases) {
        Relations r;
        model::RelationError error;
        EXPECT_FALSE(model::CompileRelations(c.texts, {"a", "k"}, r, error)) << c.texts.back();
        EXPECT_EQ(error.relation, c.relation) << c.texts.back();
        EXPECT_EQ(error.error.column, c.column) << c.texts.back() << ": " << error.error.message;
        EXPECT_NE(error.error.message.find(c.message), std::string::npos) << error.error.message;
    }
}

// Random boxes, at the edges too (points, zero and signed zero, subnormal
// and huge bounds), and random points of them.
struct Draws {
    std::mt19937_64 rng{20261231};
    double Bound() {
        static const double edges[] = {0.0, -0.0, 4.9e-324, -4.9e-324, 1e-300, 1, -1, 2, 1e154, -1e154, 1.7e308, -1.7e308};
        std::uniform_int_distribution<int> pick(0, 19);
        const int k = pick(rng);
        if (k < 12) return edges[k];
        return std::uniform_real_distribution<double>(-3, 3)(rng);
    }
    std::vector<Interval> Box(std::size_t n) {
        std::vector<Interval> p(n);
        for (Interval& x : p) {
            const double a = Bound(), b = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? a : Bound();
            x = Interval(std::min(a, b), std::max(a, b));
        }
        return p;
    }
    double In(const Interval& x) {
        if (std::uniform_int_distribution<int>(0, 4)(rng) == 0) return std::uniform_int_distribution<int>(0, 1)(rng) ? x.lo : x.hi;
        const double lo = std::max(x.lo, -1e300), hi = std::min(x.hi, 1e300);
        return lo >= hi ? x.lo : std::uniform_real_distribution<double>(lo, hi)(rng);
    }
};

TEST(Relations, AConstraintKeepsEveryVectorThatMeetsItAndHoldsWhereItSaysSo) {
    const std::vector<std::string> texts = {
        "x^2 + y^2 <= 4", "x + y >= 1", "x*y >= 1", "exp(x) <= y + 1", "sin(x) - y >= 0", "sqrt(abs(x)) <= y",
        "x/y <= 2", "log(x) + y^3 >= 0", "x = 2*y", "x + y = 1", "atan(x) >= tanh(y)", "cos(x*y) <= 0.5"};
    const Relations r = Compiled(texts, {"x", "y"});
    ASSERT_EQ(r.constraints.size(), texts.size());
    const std::vector<Constraint>& constraints = r.constraints;
    const model::ProgramModel m(nullptr, constraints);
    rigorous::ModelScratch scratch;
    Draws draw;
    long kept = 0, held = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t c = static_cast<std::size_t>(trial) % constraints.size();
        const std::vector<Interval> box = draw.Box(2);
        rigorous::State revised = box;
        const bool some = m.ReviseConstraint(revised, c, scratch);
        const bool holds = m.ConstraintHolds(box, c, scratch);
        for (int k = 0; k < 20; ++k) {
            std::vector<double> v{draw.In(box[0]), draw.In(box[1])};
            // Points of the equalities, exactly on them.
            if (texts[c] == "x = 2*y") v[0] = 2 * v[1];
            if (texts[c] == "x + y = 1") v[1] = 1 - (v[0] = std::ldexp(std::round(std::ldexp(v[0], 10)), -10));
            if (!(box[0].lo <= v[0] && v[0] <= box[0].hi && box[1].lo <= v[1] && v[1] <= box[1].hi)) continue;
            const int met = Meets(constraints[c], v);
            const std::string where = texts[c] + " at (" + std::to_string(v[0]) + ", " + std::to_string(v[1]) +
                                      ") of [" + std::to_string(box[0].lo) + ", " + std::to_string(box[0].hi) +
                                      "] x [" + std::to_string(box[1].lo) + ", " + std::to_string(box[1].hi) + "]";
            if (met == 1) {
                ++kept;
                ASSERT_TRUE(some) << "rejected, yet met " << where;
                EXPECT_TRUE(revised[0].lo <= v[0] && v[0] <= revised[0].hi && revised[1].lo <= v[1] &&
                            v[1] <= revised[1].hi)
                    << "narrowed past a vector that meets it: " << where;
            }
            // Where a relation has no value (x/y at y = 0) there is nothing
            // to meet: every vector of the box where it has one meets it.
            if (holds) {
                ++held;
                EXPECT_NE(met, 0) << "said to hold, yet missed " << where;
            }
        }
    }
    EXPECT_GT(kept, 5000);
    EXPECT_GT(held, 1000);
}

// Collects what a paving keeps.
struct Kept : PavingObserver {
    std::vector<std::vector<Interval>> accepted, inside;
    static std::vector<Interval> Of(const box& X) {
        std::vector<Interval> p;
        for (int i = 1; i <= X.dim; ++i) p.emplace_back(Inf(X[i]), Sup(X[i]));
        return p;
    }
    void Accepted(const box& X, const Explained&, Acceptance, int) override { accepted.push_back(Of(X)); }
    void Inside(const box& X, const Explained&, int) override { inside.push_back(Of(X)); }
};

bool Within(const std::vector<double>& v, const std::vector<Interval>& p) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!(p[i].lo <= v[i] && v[i] <= p[i].hi)) return false;
    return true;
}

// The set two constraints describe, paved with no measurements: the
// inside boxes hold only its vectors, the boxes kept hold all of them, and
// its hull is the set's within the precision.
TEST(Relations, ConstraintsAlonePaveTheSetTheyDescribe) {
    const Relations r = Compiled({"x^2 + y^2 <= 4", "x + y >= 1"}, {"x", "y"});
    const model::ProgramModel m(nullptr, r.constraints);
    Kept kept;
    const double epsilon = 0.05;
    ASSERT_EQ(rigorous::Pave(m, MeasurementRows{}, {Interval(-3, 3), Interval(-3, 3)}, epsilon, kept),
              StopReason::none);
    ASSERT_FALSE(kept.inside.empty());
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    for (int k = 0; k < 20000; ++k) {
        const std::vector<double> v{coordinate(rng), coordinate(rng)};
        const bool in_set = Meets(r.constraints[0], v) == 1 && Meets(r.constraints[1], v) == 1;
        bool found = false;
        for (const auto& box : kept.inside) {
            if (!Within(v, box)) continue;
            found = true;
            EXPECT_TRUE(in_set) << "an inside box holds (" << v[0] << ", " << v[1] << "), outside the set";
        }
        for (const auto& box : kept.accepted) found = found || Within(v, box);
        if (in_set) {
            EXPECT_TRUE(found) << "(" << v[0] << ", " << v[1] << ") of the set was lost";
        }
    }
    // The set's x spans [(1 - sqrt 7) / 2, 2].
    double lowest = infinity, highest = -infinity;
    for (const auto* boxes : {&kept.inside, &kept.accepted})
        for (const auto& box : *boxes) lowest = std::min(lowest, box[0].lo), highest = std::max(highest, box[0].hi);
    EXPECT_LE(lowest, (1 - std::sqrt(7.0)) / 2);
    EXPECT_GE(lowest, (1 - std::sqrt(7.0)) / 2 - 2 * epsilon);
    EXPECT_GE(highest, 2);
    EXPECT_LE(highest, 2 + 2 * epsilon);
}

// A box across the circle's edge is cut where the complement of the
// constraint ends, just short of it: the piece within is proven inside
// whole, not box by box.
TEST(Relations, AnUndecidedBoxIsCutWhereTheComplementEnds) {
    const Relations r = Compiled({"x^2 + y^2 <= 4"}, {"x", "y"});
    const model::ProgramModel model(nullptr, r.constraints);
    rigorous::ModelScratch scratch;
    std::size_t side = 9;
    double at = 0;
    ASSERT_TRUE(model.Cut({Interval(0, 3), Interval(0, 1)}, side, at, scratch));
    EXPECT_EQ(side, 0u);
    EXPECT_LT(at, std::sqrt(3.0));
    EXPECT_GT(at, std::sqrt(3.0) - 1e-5);
    EXPECT_TRUE(rigorous::ProvenInside(model, {}, {Interval(0, at), Interval(0, 1)}, nullptr));
    // An equation fails almost everywhere: no cut; nor where the box is
    // inside already.
    const Relations equal = Compiled({"x^2 + y^2 = 4"}, {"x", "y"});
    EXPECT_FALSE(model::ProgramModel(nullptr, equal.constraints).Cut({Interval(0, 3), Interval(0, 1)}, side, at, scratch));
    EXPECT_FALSE(model.Cut({Interval(0, 1), Interval(0, 1)}, side, at, scratch));
}

}  // namespace
