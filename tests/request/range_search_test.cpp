// Certified ranges without the paving: every bracket holds the extreme,
// and every search ends as it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/program.h"
#include "run/pave.h"

namespace {

using rigorous::Interval;
using rigorous::RangeEnd;

// y = a + b·t measured exactly at four times: the vectors that explain the
// outputs form a polygon, whose extremes in a and b are among the crossings
// of its sides, found here in long double.
struct Line {
    long double t, y;  // a + b·t = y
};

std::vector<MeasurementRow> LinearRows() {
    return {{0, 0, 1, 3}, {1, 1, 2, 5}, {2, 2, 4, 6}, {4, 4, 6, 11}};
}

// The exact extremes of a (component 0) and b (component 1) over the polygon.
std::vector<std::pair<long double, long double>> PolygonExtremes(const std::vector<MeasurementRow>& rows) {
    std::vector<Line> lines;
    for (const MeasurementRow& r : rows) lines.push_back({r.t1, r.y1}), lines.push_back({r.t1, r.y2});
    const auto feasible = [&](long double a, long double b) {
        for (const MeasurementRow& r : rows)
            if (a + b * r.t1 < r.y1 - 1e-12L || a + b * r.t1 > r.y2 + 1e-12L) return false;
        return true;
    };
    std::vector<std::pair<long double, long double>> extremes(2, {1e30L, -1e30L});
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[i].t == lines[j].t) continue;
            const long double b = (lines[i].y - lines[j].y) / (lines[i].t - lines[j].t), a = lines[i].y - b * lines[i].t;
            if (!feasible(a, b)) continue;
            extremes[0] = {std::min(extremes[0].first, a), std::max(extremes[0].second, a)};
            extremes[1] = {std::min(extremes[1].first, b), std::max(extremes[1].second, b)};
        }
    return extremes;
}

PavingRequest LinearRequest() {
    PavingRequest r;
    r.engine = Engine::model;
    r.names = {"a", "b"};
    r.initial = {Interval(-10, 10), Interval(-10, 10)};
    r.rows = LinearRows();
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    EXPECT_TRUE(model::Compile("a + b*t", r.names, *program, error));
    r.program = program;
    r.threads = 3;
    return r;
}

TEST(RangeSearch, EveryBracketHoldsTheExactExtremeAndIsAsNarrowAsAsked) {
    const PavingRequest request = LinearRequest();
    const auto exact = PolygonExtremes(request.rows);
    ASSERT_LT(exact[0].first, exact[0].second);
    Budget budget;
    const rigorous::SearchedRanges s = SearchRanges(request, 0.001, budget);
    for (std::size_t i = 0; i < 2; ++i) {
        const rigorous::ParameterRange& r = s.ranges[i];
        EXPECT_LE(r.min.lo, exact[i].first) << request.names[i];
        EXPECT_GE(r.min.hi, exact[i].first) << request.names[i];
        EXPECT_LE(r.max.lo, exact[i].second) << request.names[i];
        EXPECT_GE(r.max.hi, exact[i].second) << request.names[i];
        EXPECT_EQ(s.min_ends[i], RangeEnd::width);
        EXPECT_EQ(s.max_ends[i], RangeEnd::width);
        EXPECT_LE(r.min.hi - r.min.lo, 0.001);
        EXPECT_LE(r.max.hi - r.max.lo, 0.001);
    }
}

// The built-in problem: every bracket holds the extremes of the vectors a
// proven paving finds inside, and the searches end the same on one thread
// or four.
TEST(RangeSearch, TheBuiltInProblemOnOneThreadOrMany) {
    PavingRequest request;
    request.engine = Engine::proven;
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
    PavingRequest request = LinearRequest();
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
             r.engine = Engine::proven;
             r.seconds = 0.05;
         },
         1e-12, RangeEnd::budget},
        {"no solution", [](PavingRequest& r) { r.rows.push_back({5, 5, 100, 101}); }, 0.001, RangeEnd::no_solution},
    };
    for (const Case& c : cases) {
        PavingRequest request = LinearRequest();
        c.change(request);
        Budget budget = BudgetOf(request, nullptr);
        const rigorous::SearchedRanges s = SearchRanges(request, c.width, budget);
        EXPECT_EQ(s.min_ends[0], c.end) << c.what;
        EXPECT_EQ(s.max_ends[1], c.end) << c.what;
        if (c.end == RangeEnd::no_solution) {
            EXPECT_FALSE(std::isfinite(s.ranges[0].min.lo)) << c.what;
        }
    }
}

}  // namespace
