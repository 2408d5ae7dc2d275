// Certified ranges without the paving: every bracket holds the extreme,
// and every search ends as it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/program.h"
#include "run/pave.h"

namespace {

using rigorous::Interval;
using rigorous::RangeEnd;

// Models linear in their parameters, y = a + b·t (+ c·t²), measured
// exactly at a few times: the vectors that explain the outputs form a
// polytope in the box, whose extremes lie at crossings of n of its
// planes (a measurement's bound, or the box's side), found here in long
// double by enumerating them all.
struct LinearCase {
    const char* text;
    std::vector<std::string> names;
    std::vector<MeasurementRow> rows;
};

const std::vector<LinearCase>& LinearCases() {
    static const std::vector<LinearCase> cases = {
        {"a + b*t", {"a", "b"}, {{0, 0, 1, 3}, {1, 1, 2, 5}, {2, 2, 4, 6}, {4, 4, 6, 11}}},
        // Three parameters: contracted by the measurements' relaxations too.
        {"a + b*t + c*t^2", {"a", "b", "c"}, {{0, 0, 1, 3}, {1, 1, 2, 5}, {2, 2, 4, 6}, {3, 3, 5, 9}, {4, 4, 6, 11}}},
    };
    return cases;
}

constexpr long double side = 10;  // the box is [-10, 10] in every component

using Plane = std::vector<long double>;  // coefficients, then the right-hand side

// x solving the n planes, or nothing when they do not cross in one point.
std::vector<long double> Crossing(std::vector<Plane> m) {
    const std::size_t n = m.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c; r < n; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        if (std::fabs(m[pivot][c]) < 1e-12L) return {};
        std::swap(m[c], m[pivot]);
        for (std::size_t r = 0; r < n; ++r)
            if (r != c)
                for (std::size_t k = n + 1; k-- > c;) m[r][k] -= m[r][c] / m[c][c] * m[c][k];
    }
    std::vector<long double> x(n);
    for (std::size_t c = 0; c < n; ++c) x[c] = m[c][n] / m[c][c];
    return x;
}

// The exact minimum and maximum of each component over the polytope.
std::vector<std::pair<long double, long double>> PolytopeExtremes(const LinearCase& c) {
    const std::size_t n = c.names.size();
    const auto powers = [&](long double t) {
        Plane p(n + 1, 1);
        for (std::size_t j = 1; j < n; ++j) p[j] = p[j - 1] * t;
        return p;
    };
    std::vector<Plane> planes;
    for (const MeasurementRow& r : c.rows)
        for (const double y : {r.y1, r.y2}) planes.push_back(powers(r.t1)), planes.back()[n] = y;
    for (std::size_t j = 0; j < n; ++j)
        for (const long double bound : {-side, side}) {
            Plane p(n + 1, 0);
            p[j] = 1, p[n] = bound;
            planes.push_back(p);
        }
    const auto feasible = [&](const std::vector<long double>& x) {
        for (const MeasurementRow& r : c.rows) {
            const Plane p = powers(r.t1);
            long double y = 0;
            for (std::size_t j = 0; j < n; ++j) y += p[j] * x[j];
            if (y < r.y1 - 1e-12L || y > r.y2 + 1e-12L) return false;
        }
        return std::all_of(x.begin(), x.end(), [](long double v) { return std::fabs(v) <= side + 1e-12L; });
    };
    std::vector<std::pair<long double, long double>> extremes(n, {1e30L, -1e30L});
    std::vector<std::size_t> pick(n);
    const auto visit = [&](const auto& self, std::size_t from, std::size_t depth) -> void {
        if (depth == n) {
            std::vector<Plane> m;
            for (std::size_t k : pick) m.push_back(planes[k]);
            const std::vector<long double> x = Crossing(m);
            if (x.empty() || !feasible(x)) return;
            for (std::size_t j = 0; j < n; ++j)
                extremes[j] = {std::min(extremes[j].first, x[j]), std::max(extremes[j].second, x[j])};
            return;
        }
        for (std::size_t k = from; k < planes.size(); ++k) pick[depth] = k, self(self, k + 1, depth + 1);
    };
    visit(visit, 0, 0);
    return extremes;
}

PavingRequest LinearRequest(const LinearCase& c) {
    PavingRequest r;
    r.arithmetic = Arithmetic::proven;
    r.names = c.names;
    r.initial.assign(c.names.size(), Interval(-static_cast<double>(side), static_cast<double>(side)));
    r.rows = c.rows;
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    EXPECT_TRUE(model::Compile(c.text, r.names, *program, error));
    r.program = program;
    r.threads = 3;
    return r;
}

TEST(RangeSearch, EveryBracketHoldsTheExactExtremeAndIsAsNarrowAsAsked) {
    for (const LinearCase& c : LinearCases()) {
        const PavingRequest request = LinearRequest(c);
        const auto exact = PolytopeExtremes(c);
        Budget budget;
        const rigorous::SearchedRanges s = SearchRanges(request, 0.001, budget);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            ASSERT_LT(exact[i].first, exact[i].second) << c.text;
            const rigorous::ParameterRange& r = s.ranges[i];
            const std::string what = std::string(c.text) + ": " + c.names[i];
            EXPECT_LE(r.min.lo, exact[i].first) << what;
            EXPECT_GE(r.min.hi, exact[i].first) << what;
            EXPECT_LE(r.max.lo, exact[i].second) << what;
            EXPECT_GE(r.max.hi, exact[i].second) << what;
            EXPECT_EQ(s.min_ends[i], RangeEnd::width) << what;
            EXPECT_EQ(s.max_ends[i], RangeEnd::width) << what;
            EXPECT_LE(r.min.hi - r.min.lo, 0.001) << what;
            EXPECT_LE(r.max.hi - r.max.lo, 0.001) << what;
        }
    }
}

// A proven search works on the box its judge contracted: the built-in
// problem from the posed box reaches brackets 0.01 wide in a few hundred
// contractions with either proven engine (111 and 72 today), where boxes
// split uncontracted take thousands.
TEST(RangeSearch, ASearchReachesItsWidthWithinASmallBudget) {
    for (const bool model_engine : {false, true}) {
        PavingRequest request;
        request.arithmetic = Arithmetic::proven;
        if (model_engine) {
            request.arithmetic = Arithmetic::proven;
            auto program = std::make_shared<model::Program>();
            model::CompileError error;
            ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", request.names, *program, error));
            request.program = program;
        }
        request.max_boxes = 400;
        Budget budget = BudgetOf(request, nullptr);
        const rigorous::SearchedRanges s = SearchRanges(request, 0.01, budget);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(s.min_ends[i], RangeEnd::width) << (model_engine ? "model " : "built-in ") << i;
            EXPECT_EQ(s.max_ends[i], RangeEnd::width) << (model_engine ? "model " : "built-in ") << i;
        }
    }
}

// However a search ends short of its width (a budget of a few boxes, or
// brackets asked narrower than the doubles hold, where boxes are set aside
// as too small and thin slivers stay below the inner side), every bracket
// still holds the exact extreme.
TEST(RangeSearch, EveryBracketHoldsTheExactExtremeHoweverItEnds) {
    for (const LinearCase& c : LinearCases()) {
        const auto exact = PolytopeExtremes(c);
        struct Ending {
            long boxes;
            double width;
        };
        std::vector<Ending> endings = {{20000, 1e-300}};
        for (long boxes = 1; boxes <= 60; ++boxes)
            for (const double width : {1e-9, 0.05, 0.5, 2.0}) endings.push_back({boxes * 3, width});
        for (const Ending e : endings) {
            PavingRequest request = LinearRequest(c);
            request.max_boxes = e.boxes;
            Budget budget = BudgetOf(request, nullptr);
            const rigorous::SearchedRanges s = SearchRanges(request, e.width, budget);
            for (std::size_t i = 0; i < c.names.size(); ++i) {
                const rigorous::ParameterRange& r = s.ranges[i];
                const std::string what = std::string(c.text) + ": " + c.names[i] + " after " +
                                         std::to_string(e.boxes) + " boxes, ended " +
                                         rigorous::RangeEndName(s.min_ends[i]) + "/" +
                                         rigorous::RangeEndName(s.max_ends[i]);
                EXPECT_LE(r.min.lo, exact[i].first) << what;
                EXPECT_GE(r.min.hi, exact[i].first) << what;
                EXPECT_LE(r.max.lo, exact[i].second) << what;
                EXPECT_GE(r.max.hi, exact[i].second) << what;
            }
        }
    }
}

// The built-in problem: every bracket holds the extremes of the vectors a
// proven paving finds inside, and the searches end the same on one thread
// or four.
TEST(RangeSearch, TheBuiltInProblemOnOneThreadOrMany) {
    PavingRequest request;
    request.arithmetic = Arithmetic::proven;
    request.initial = {Interval(-2, 2), Interval(-2, 2)};
    std::vector<rigorous::SearchedRanges> runs;
    for (int threads : {1, 4}) {
        request.threads = threads;
        Budget budget;
        runs.push_back(SearchRanges(request, 0.02, budget));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(runs[0].ranges[i].min.lo, runs[1].ranges[i].min.lo);
        EXPECT_EQ(runs[0].ranges[i].max.hi, runs[1].ranges[i].max.hi);
        EXPECT_EQ(runs[0].min_ends[i], runs[1].min_ends[i]);
    }
    // Every vector a proven paving proves consistent lies within them.
    struct Insides : PavingObserver {
        std::vector<box> boxes;
        void Inside(const box& X, const Explained&, int) override { boxes.push_back(X); }
    } insides;
    PavingRequest paving = request;
    paving.epsilon = 0.01;
    Pave(paving, PavingRun{&insides});
    ASSERT_FALSE(insides.boxes.empty());
    const rigorous::Ranges& r = runs[0].ranges;
    for (const box& X : insides.boxes)
        for (int i = 1; i <= 2; ++i) {
            EXPECT_LE(r[static_cast<std::size_t>(i - 1)].min.lo, Inf(X[i]));
            EXPECT_GE(r[static_cast<std::size_t>(i - 1)].max.hi, Sup(X[i]));
        }
}

// Where every vector of the box explains the measurements, the first box
// is proven inside: each extreme is the box's own bound, exactly.
TEST(RangeSearch, AWholeBoxProvenInsideGivesItsOwnBounds) {
    PavingRequest request = LinearRequest(LinearCases()[0]);
    request.rows = {{0, 1, -100, 100}};
    Budget budget;
    const rigorous::SearchedRanges s = SearchRanges(request, 0.001, budget);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s.ranges[i].min.lo, request.initial[i].lo);
        EXPECT_EQ(s.ranges[i].min.hi, request.initial[i].lo);
        EXPECT_EQ(s.ranges[i].max.lo, request.initial[i].hi);
        EXPECT_EQ(s.ranges[i].max.hi, request.initial[i].hi);
    }
}

// A guess counts only once proven: an engine whose guesses lie beyond
// each extreme, x in [2, 3] within [0, 10], still gets brackets that hold
// 2 and 3, its inner sides from the vectors it proves.
TEST(RangeSearch, AGuessCountsOnlyOnceProven) {
    const Interval feasible(2, 3);
    rigorous::SearchEngine engine;
    engine.judge = [&](std::vector<Interval>& b) {
        b[0] = rigorous::Intersection(b[0], feasible);
        return IsEmpty(b[0]) ? rigorous::Judged::rejected : rigorous::Judged::undetermined;
    };
    engine.guess = [](const std::vector<Interval>&, std::size_t, bool maximum) {
        return std::vector<double>{maximum ? 9.0 : 1.0};
    };
    std::atomic<int> proofs{0};
    engine.proven = [&](const std::vector<double>& v) { return ++proofs, Contains(v[0], feasible); };
    Budget budget;
    const rigorous::SearchedRanges s = rigorous::SearchRanges({Interval(0, 10)}, engine, {0.01}, budget, 2);
    EXPECT_GT(proofs, 0);
    EXPECT_LE(s.ranges[0].min.lo, 2);
    EXPECT_GE(s.ranges[0].min.hi, 2);
    EXPECT_LE(s.ranges[0].max.lo, 3);
    EXPECT_GE(s.ranges[0].max.hi, 3);
    EXPECT_EQ(s.min_ends[0], RangeEnd::width);
    EXPECT_EQ(s.max_ends[0], RangeEnd::width);
}

// The outer side of a bracket is held by the small boxes set aside too: a
// box narrower than half the width asked waits beside the queue, and its
// bound toward the extreme still counts until it is contracted again.
// Here the judge narrows [0, 10] at once to the feasible [2, 3], a box
// small at the widths asked, set aside while its middle gives the inner
// side 2.5: the brackets must still reach 2 and 3. So must the brackets of
// the linear models, at widths that park their small boxes, and whatever
// their budget: the outer side at or beyond the exact extreme.
TEST(RangeSearch, SmallBoxesSetAsideStillHoldTheOuterSide) {
    const Interval feasible(2, 3);
    rigorous::SearchEngine engine;
    engine.judge = [&](std::vector<Interval>& b) {
        b[0] = rigorous::Intersection(b[0], feasible);
        return IsEmpty(b[0]) ? rigorous::Judged::rejected : rigorous::Judged::undetermined;
    };
    engine.proven = [&](const std::vector<double>& v) { return Contains(v[0], feasible); };
    for (const double width : {2.0, 4.0, 9.0}) {
        Budget budget;
        const rigorous::SearchedRanges s = rigorous::SearchRanges({Interval(0, 10)}, engine, {width}, budget, 1);
        EXPECT_LE(s.ranges[0].min.lo, 2) << "width " << width;
        EXPECT_GE(s.ranges[0].min.hi, 2) << "width " << width;
        EXPECT_LE(s.ranges[0].max.lo, 3) << "width " << width;
        EXPECT_GE(s.ranges[0].max.hi, 3) << "width " << width;
        EXPECT_EQ(s.min_ends[0], RangeEnd::width) << "width " << width;
    }
    for (const LinearCase& c : LinearCases()) {
        const auto exact = PolytopeExtremes(c);
        for (const double width : {1.0, 3.0, 6.0, 12.0})
            for (const long boxes : {0L, 12L, 40L}) {
                PavingRequest request = LinearRequest(c);
                request.max_boxes = boxes;
                Budget budget = BudgetOf(request, nullptr);
                const rigorous::SearchedRanges s = SearchRanges(request, width, budget);
                for (std::size_t i = 0; i < c.names.size(); ++i) {
                    const std::string what = std::string(c.text) + ": " + c.names[i] + " at width " +
                                             std::to_string(width) + ", " + std::to_string(boxes) + " boxes";
                    EXPECT_LE(s.ranges[i].min.lo, exact[i].first) << what;
                    EXPECT_GE(s.ranges[i].max.hi, exact[i].second) << what;
                }
            }
    }
}

// A budget of N boxes is shared between the 2·n searches, and no more than
// N boxes are contracted in all, nor counted, even with fewer boxes than
// searches (where every search once took a box of its own, 2·n of them
// for a budget of 1); the brackets still hold the extremes, those of the
// searches left without a box being the initial box's bounds and the
// whole line beyond. The judge narrows [0, 10]^n to the feasible [2, 3]^n,
// at a width no search reaches within its share.
TEST(RangeSearch, ABudgetOfFewerBoxesThanSearchesIsNotOverspent) {
    for (const std::size_t n : {1u, 2u, 3u}) {
        std::vector<long> budgets;
        for (long boxes = 1; boxes <= static_cast<long>(2 * n) + 3; ++boxes) budgets.push_back(boxes);
        budgets.push_back(static_cast<long>(10 * n) + 3);
        for (const long boxes : budgets) {
            const Interval feasible(2, 3);
            std::atomic<long> judged{0};
            rigorous::SearchEngine engine;
            engine.judge = [&](std::vector<Interval>& b) {
                ++judged;
                for (Interval& x : b)
                    if (IsEmpty(x = rigorous::Intersection(x, feasible))) return rigorous::Judged::rejected;
                return rigorous::Judged::undetermined;
            };
            engine.proven = [&](const std::vector<double>& v) {
                return std::all_of(v.begin(), v.end(), [&](double x) { return Contains(x, feasible); });
            };
            Budget budget;
            budget.max_boxes = boxes;
            const rigorous::SearchedRanges s = rigorous::SearchRanges(
                std::vector<Interval>(n, Interval(0, 10)), engine, std::vector<double>(n, 1e-9), budget, 2);
            const std::string what = std::to_string(n) + " parameters, " + std::to_string(boxes) + " boxes";
            EXPECT_LE(judged.load(), boxes) << what;
            EXPECT_LE(budget.BoxesContracted(), boxes) << what;
            EXPECT_EQ(budget.Reason(), StopReason::max_boxes) << what;
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_LE(s.ranges[i].min.lo, 2) << what;
                EXPECT_GE(s.ranges[i].min.hi, 2) << what;
                EXPECT_LE(s.ranges[i].max.lo, 3) << what;
                EXPECT_GE(s.ranges[i].max.hi, 3) << what;
                EXPECT_EQ(s.min_ends[i], RangeEnd::budget) << what;
                EXPECT_EQ(s.max_ends[i], RangeEnd::budget) << what;
            }
        }
    }
}

// A guess proven is a contraction too (of the box of one vector, where the
// engine has no proof of its own), and counts in the budget like a box:
// once, the search contracted up to three times the boxes it was given,
// two proofs beside each box. What the judge and the proofs are asked in
// all is at most the budget, and is what the budget and the search count.
TEST(RangeSearch, TheProofsOfGuessesAreCountedInTheBudget) {
    const Interval feasible(2, 3);
    for (const bool own_proof : {false, true})
        for (const long boxes : {1L, 5L, 17L, 100L, 1000L}) {
            std::atomic<long> asked{0};
            rigorous::SearchEngine engine;
            // Boxes outside rejected, inside proven, the others left whole:
            // the search bisects its way toward 2 and 3.
            engine.judge = [&](std::vector<Interval>& b) {
                ++asked;
                if (std::any_of(b.begin(), b.end(), [&](const Interval& x) { return x.hi < 2 || x.lo > 3; }))
                    return rigorous::Judged::rejected;
                const auto within = [&](const Interval& x) { return IsSubset(x, feasible); };
                return std::all_of(b.begin(), b.end(), within) ? rigorous::Judged::inside
                                                               : rigorous::Judged::undetermined;
            };
            engine.guess = [&](const std::vector<Interval>& b, std::size_t i, bool maximum) {
                std::vector<double> v;
                for (const Interval& x : b) v.push_back(Midpoint(x));
                v[i] = maximum ? b[i].hi : b[i].lo;
                return v;
            };
            if (own_proof)
                engine.proven = [&](const std::vector<double>& v) {
                    ++asked;
                    return std::all_of(v.begin(), v.end(), [&](double x) { return Contains(x, feasible); });
                };
            Budget budget;
            budget.max_boxes = boxes;
            const rigorous::SearchedRanges s = rigorous::SearchRanges({Interval(0, 10), Interval(0, 10)}, engine,
                                                                      {1e-9, 1e-9}, budget, 3);
            const std::string what = std::to_string(boxes) + " boxes, " + (own_proof ? "proofs" : "judged proofs");
            EXPECT_LE(asked.load(), boxes) << what;
            EXPECT_EQ(s.contractions, asked.load()) << what;
            EXPECT_EQ(budget.BoxesContracted(), asked.load()) << what;
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_LE(s.ranges[i].min.lo, 2) << what;
                EXPECT_GE(s.ranges[i].min.hi, 2) << what;
                EXPECT_LE(s.ranges[i].max.lo, 3) << what;
                EXPECT_GE(s.ranges[i].max.hi, 3) << what;
            }
        }
}

// A model's search proves a vector by its windows' witness times: a vector
// on the ring a² + b² = 1.01 explains the measurements, its middle does not.
TEST(RangeSearch, AModelsProofOfAVectorIsTheMeasurementsOwn) {
    PavingRequest r;
    r.arithmetic = Arithmetic::proven;
    r.names = {"a", "b", "c"};
    r.initial.assign(3, Interval(-2, 2));
    r.rows = {{0, 0, 1, 1.02}, {1, 1, 1, 1.02}, {2, 2, 1, 1.02}};
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    ASSERT_TRUE(model::Compile("a^2 + b^2 + c*t", r.names, *program, error));
    r.program = program;
    const rigorous::SearchEngine engine = SearchEngineOf(r);
    ASSERT_TRUE(engine.proven && engine.guess && engine.split);
    EXPECT_TRUE(engine.proven({std::sqrt(1.01), 0, 0}));
    EXPECT_FALSE(engine.proven({0, 0, 0}));
    EXPECT_FALSE(engine.proven({std::sqrt(1.01), 0, 0.5}));
    // Outliers, or fewer parameters, leave the search its plain ways.
    r.outliers = 1;
    EXPECT_FALSE(SearchEngineOf(r).proven);
}

// How a search ends: narrow enough, out of boxes, out of time, or with
// nothing that explains the measurements.
TEST(RangeSearch, ATableOfEndings) {
    struct Case {
        const char* what;
        void (*change)(PavingRequest&);
        double width;
        RangeEnd end;
    };
    const Case cases[] = {
        {"narrow enough", [](PavingRequest&) {}, 0.5, RangeEnd::width},
        {"out of boxes", [](PavingRequest& r) { r.max_boxes = 8; }, 1e-9, RangeEnd::budget},
        {"out of time",
         [](PavingRequest& r) {
             r = PavingRequest{};
             r.arithmetic = Arithmetic::proven;
             r.seconds = 0.05;
         },
         1e-12, RangeEnd::budget},
        {"no solution", [](PavingRequest& r) { r.rows.push_back({5, 5, 100, 101}); }, 0.001, RangeEnd::no_solution},
    };
    for (const Case& c : cases) {
        PavingRequest request = LinearRequest(LinearCases()[0]);
        c.change(request);
        Budget budget = BudgetOf(request, nullptr);
        const rigorous::SearchedRanges s = SearchRanges(request, c.width, budget);
        EXPECT_EQ(s.min_ends[0], c.end) << c.what;
        EXPECT_EQ(s.max_ends[1], c.end) << c.what;
        if (c.end == RangeEnd::no_solution) {
            EXPECT_FALSE(std::isfinite(s.ranges[0].min.lo)) << c.what;
        }
        // Only the brackets left wider than asked are told, each with why.
        const std::string told = rigorous::ShortOfWidth(s, request.names);
        if (c.end == RangeEnd::width || c.end == RangeEnd::no_solution) {
            EXPECT_EQ(told, "") << c.what;
        } else {
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 4) << c.what << ": " << told;
            EXPECT_NE(told.find(request.names[0] + " min in ["), std::string::npos) << told;
            EXPECT_NE(told.find(rigorous::ShortOfWidthReason(c.end)), std::string::npos) << told;
        }
    }
}

// Asked for brackets narrower than the doubles can hold, the searches end
// on machine resolution or with too many boxes waiting: each is told as
// short of its width, never as a bracket that reached it.
TEST(RangeSearch, BracketsNarrowerThanTheDoublesAreToldShort) {
    PavingRequest request = LinearRequest(LinearCases()[0]);
    Budget budget = BudgetOf(request, nullptr);
    const rigorous::SearchedRanges s = SearchRanges(request, 1e-300, budget);
    const std::string told = rigorous::ShortOfWidth(s, request.names);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 4) << told;
    for (const RangeEnd end : {s.min_ends[0], s.max_ends[0], s.min_ends[1], s.max_ends[1]}) {
        EXPECT_TRUE(end == RangeEnd::resolution || end == RangeEnd::waiting) << rigorous::RangeEndName(end);
        EXPECT_NE(told.find(rigorous::ShortOfWidthReason(end)), std::string::npos) << told;
    }
}

}  // namespace
