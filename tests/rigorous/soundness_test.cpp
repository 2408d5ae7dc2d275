// The proven paving loses no solution and rejects only what is proven
// inconsistent, checked against an independent search in 200-bit interval
// arithmetic; and it is tight: its hull is close to that of the solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "paving/box_hull.h"
#include "paving/counts.h"
#include "model/envelope.h"
#include "model/model_paver.h"
#include "rigorous/inside.h"
#include "rigorous/paver.h"
#include "run/pave.h"
#include "rigorous/ranges.h"
#include "tests/rigorous/consistency.h"
#include "tests/support/event_text.h"

namespace {

using rigorous::Interval;
using rigorous::ParameterBox;

bool In(const ParameterBox& b, const ParameterPoint& p) {
    return Contains(p.p1, b.p1) && Contains(p.p2, b.p2);
}

using rigorous::FromBox;

// The boxes accepted, and for every box contracted the box as it entered
// (its first pass) with what the contraction kept of it (empty when rejected).
struct Record : PavingObserver {
    std::vector<ParameterBox> accepted;
    std::vector<std::pair<ParameterBox, ParameterBox>> contracted;
    ParameterBox entered;

    void Pass(const box& X, int pass) override {
        if (pass == 1) entered = FromBox(X);
    }
    void Rejected(const box&, int) override {
        contracted.push_back({entered, ParameterBox{rigorous::Empty(), rigorous::Empty()}});
    }
    void Bisected(const box& X, const box&, const box&, int) override { contracted.push_back({entered, FromBox(X)}); }
    void Accepted(const box& X, const Explained&, Acceptance why, int) override {
        if (why != Acceptance::unexamined) contracted.push_back({entered, FromBox(X)});
        accepted.push_back(FromBox(X));
    }
    void Inside(const box& X, const Explained&, int) override {
        contracted.push_back({entered, FromBox(X)});
        accepted.push_back(FromBox(X));
        inside.push_back(FromBox(X));
    }
    std::vector<ParameterBox> inside;
};

Record PaveInitialBox(double epsilon, Budget* budget = nullptr) {
    Record record;
    rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, epsilon, record, budget);
    return record;
}

void Search(std::vector<ParameterPoint>& points, double p1_from, double p1_to, double p2_from, double p2_to,
            double step) {
    for (double p1 = p1_from; p1 <= p1_to; p1 += step)
        for (double p2 = p2_from; p2 <= p2_to; p2 += step)
            if (Consistent({p1, p2})) points.push_back({p1, p2});
}

// The parameter vectors that the independent search proves consistent: a
// grid over a region well beyond the paving's hull, then a finer one in a
// strip outside each side of the hull of what it found.
const std::vector<ParameterPoint>& Solutions() {
    static const std::vector<ParameterPoint> found = [] {
        std::vector<ParameterPoint> points;
        Search(points, 0.15, 0.6, -0.05, 0.25, 0.0025);
        if (points.empty()) return points;
        double lo1 = 1, hi1 = 0, lo2 = 1, hi2 = 0;
        for (const ParameterPoint& p : points) {
            lo1 = std::min(lo1, p.p1), hi1 = std::max(hi1, p.p1);
            lo2 = std::min(lo2, p.p2), hi2 = std::max(hi2, p.p2);
        }
        constexpr double strip = 0.0125, fine = 0.0005;
        Search(points, lo1 - strip, lo1, lo2 - strip, hi2 + strip, fine);
        Search(points, hi1, hi1 + strip, lo2 - strip, hi2 + strip, fine);
        Search(points, lo1, hi1, lo2 - strip, lo2, fine);
        Search(points, lo1, hi1, hi2, hi2 + strip, fine);
        return points;
    }();
    return found;
}

TEST(RigorousPaving, EverySolutionFoundLiesInAnAcceptedBox) {
    ASSERT_GT(Solutions().size(), 50u);
    for (double epsilon : {0.2, 0.01}) {
        const Record record = PaveInitialBox(epsilon);
        for (const ParameterPoint& p : Solutions()) {
            const bool covered = std::any_of(record.accepted.begin(), record.accepted.end(),
                                             [&](const ParameterBox& b) { return In(b, p); });
            EXPECT_TRUE(covered) << "(" << p.p1 << ", " << p.p2 << ") at epsilon " << epsilon;
        }
    }
}

// Random points of what each contraction removed, rejected boxes whole:
// each is proven to miss some measurement.
TEST(RigorousPaving, EveryRemovedPointIsProvenInconsistent) {
    std::mt19937_64 rng(7);
    for (double epsilon : {0.2, 0.01}) {
        const Record record = PaveInitialBox(epsilon);
        int checked = 0;
        const int per_box = std::max<int>(8, 400 / static_cast<int>(record.contracted.size()));
        for (const auto& [entered, kept] : record.contracted) {
            std::uniform_real_distribution<double> u1(entered.p1.lo, entered.p1.hi), u2(entered.p2.lo, entered.p2.hi);
            for (int n = 0, tries = 0; n < per_box && tries < 100 * per_box; ++tries) {
                const ParameterPoint p{u1(rng), u2(rng)};
                if (!IsEmpty(kept.p1) && In(kept, p)) continue;
                ++n;
                ++checked;
                ASSERT_TRUE(ProvenInconsistent(p)) << "(" << p.p1 << ", " << p.p2 << ") removed at epsilon " << epsilon;
            }
        }
        EXPECT_GT(checked, 200);
    }
}

// A budget stops the paving early; what was waiting is accepted whole, so
// the paving is still a proof.
TEST(RigorousPaving, ABudgetStoppedPavingStillHoldsEverySolution) {
    for (long boxes : {1L, 5L, 60L}) {
        Budget budget;
        budget.max_boxes = boxes;
        const Record record = PaveInitialBox(0.001, &budget);
        EXPECT_EQ(budget.Reason(), StopReason::max_boxes);
        for (const ParameterPoint& p : Solutions()) {
            const bool covered = std::any_of(record.accepted.begin(), record.accepted.end(),
                                             [&](const ParameterBox& b) { return In(b, p); });
            EXPECT_TRUE(covered) << "(" << p.p1 << ", " << p.p2 << ") after " << boxes << " boxes";
        }
    }
}

TEST(RigorousPaving, EveryPrecisionEnds) {
    for (double epsilon : {1e-17, 1e-300}) {
        Budget budget;
        budget.max_boxes = 2000;
        struct : PavingObserver {
            int depth = 0;
            void Accepted(const box&, const Explained&, Acceptance, int d) override { depth = std::max(depth, d); }
        } deepest;
        EXPECT_EQ(rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, epsilon, deepest, &budget),
                  StopReason::max_boxes);
        EXPECT_LE(deepest.depth, 2300);
    }
    // One double wide at a solution: proven inside, or else accepted at
    // machine resolution, without a budget.
    struct : PavingObserver {
        int unsplittable = 0;
        void Accepted(const box&, const Explained&, Acceptance why, int) override {
            unsplittable += why == Acceptance::unsplittable;
        }
        void Inside(const box&, const Explained&, int) override { ++unsplittable; }
    } count;
    ASSERT_FALSE(Solutions().empty());
    const double a = Solutions()[0].p1, b = Solutions()[0].p2;
    rigorous::Pave({Interval(a, std::nextafter(a, 1.0)), Interval(b, std::nextafter(b, 1.0))}, 1e-300, count);
    EXPECT_EQ(count.unsplittable, 1);
}

TEST(RigorousPaving, HullAtPrecisionOneHundredthIsWithinOneHundredthOfTheSolutions) {
    const Record record = PaveInitialBox(0.01);
    Interval p1, p2;
    for (const ParameterBox& b : record.accepted) {
        p1 = Hull(p1, b.p1);
        p2 = Hull(p2, b.p2);
    }
    Interval s1, s2;
    for (const ParameterPoint& p : Solutions()) {
        s1 = Hull(s1, Interval(p.p1));
        s2 = Hull(s2, Interval(p.p2));
    }
    EXPECT_TRUE(IsSubset(s1, p1) && IsSubset(s2, p2));
    // With each time window taken in pieces the hull converges: within
    // 0.005 at this precision, where it stood about 0.004 and 0.0027 off
    // whatever the precision before.
    EXPECT_LE(s1.lo - p1.lo, 0.005);
    EXPECT_LE(p1.hi - s1.hi, 0.005);
    EXPECT_LE(s2.lo - p2.lo, 0.005);
    EXPECT_LE(p2.hi - s2.hi, 0.005);
    std::printf("proven hull [%.6f, %.6f] x [%.6f, %.6f]; solutions found [%.6f, %.6f] x [%.6f, %.6f]\n", p1.lo, p1.hi,
                p2.lo, p2.hi, s1.lo, s1.hi, s2.lo, s2.hi);
}

// The proven paving's recorded results: any change to its contractor (a
// measurement skipped, a looser pass tolerance, a lower pass cap, the time
// narrowing dropped) or to its paver moves a bound or a count.
TEST(RigorousPaving, RecordedHullsAndCounts) {
    struct Expected {
        double epsilon;
        double p1_lo, p1_hi, p2_lo, p2_hi;
        long contractions, passes, rejected, accepted, bisections;
        int depth;
        long inside;
    };
    const Expected rows[] = {
        {0.2, 0x1.2e375049830cdp-2, 0x1.be52c62175c3bp-2, 0x1.b348680cf0cf6p-5, 0x1.a3324855ce5ebp-4, 3, 12, 0, 2, 1, 2, 0},
        {0.01, 0x1.2f3bfe8cea95fp-2, 0x1.a46631611e1fap-2, 0x1.b3514b5412308p-5, 0x1.88d1df786bb62p-4, 103, 224, 1, 39,
         51, 8, 12},
    };
    for (const Expected& e : rows) {
        CountKeeper counter;
        BoxHull hull;
        ObserverList both{&counter, &hull};
        rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, e.epsilon, both);
        EXPECT_EQ(Inf(hull.Component(1)), e.p1_lo) << e.epsilon;
        EXPECT_EQ(Sup(hull.Component(1)), e.p1_hi) << e.epsilon;
        EXPECT_EQ(Inf(hull.Component(2)), e.p2_lo) << e.epsilon;
        EXPECT_EQ(Sup(hull.Component(2)), e.p2_hi) << e.epsilon;
        const PavingCounts& c = counter.counts;
        EXPECT_EQ(c.contractions, e.contractions) << e.epsilon;
        EXPECT_EQ(c.passes, e.passes) << e.epsilon;
        EXPECT_EQ(c.rejected, e.rejected) << e.epsilon;
        EXPECT_EQ(c.accepted, e.accepted) << e.epsilon;
        EXPECT_EQ(c.bisections, e.bisections) << e.epsilon;
        EXPECT_EQ(c.depth, e.depth) << e.epsilon;
        EXPECT_EQ(c.inside, e.inside) << e.epsilon;
    }
}

// Every vector of an inside box explains the data: random points of each,
// checked in 200-bit arithmetic.
TEST(RigorousPaving, RandomPointsOfInsideBoxesAreConsistent) {
    std::mt19937_64 rng(3);
    for (double epsilon : {0.01, 0.001}) {
        const Record record = PaveInitialBox(epsilon);
        ASSERT_GT(record.inside.size(), 5u) << epsilon;
        const std::size_t step = std::max<std::size_t>(1, record.inside.size() / 60);
        for (std::size_t i = 0; i < record.inside.size(); i += step) {
            const ParameterBox& b = record.inside[i];
            std::uniform_real_distribution<double> u1(b.p1.lo, b.p1.hi), u2(b.p2.lo, b.p2.hi);
            for (const ParameterPoint& p : {ParameterPoint{b.p1.lo, b.p2.lo}, ParameterPoint{b.p1.hi, b.p2.hi},
                                            ParameterPoint{u1(rng), u2(rng)}})
                EXPECT_TRUE(Consistent(p)) << "(" << p.p1 << ", " << p.p2 << ") of an inside box at " << epsilon;
        }
    }
}

// The certified brackets hold the extremes of the solutions the search
// knows, and refined at precision 0.001 each is at most 0.003 wide.
TEST(RigorousPaving, CertifiedRangesBracketTheKnownSolutions) {
    rigorous::RangeKeeper keeper;
    rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, BuiltInMeasurements(), 0.001, keeper);
    PavingRequest request;
    request.arithmetic = Arithmetic::proven;
    request.epsilon = 0.001;
    Budget unlimited;
    const rigorous::Ranges r = RefineRanges(request, keeper.Brackets(), unlimited).ranges;
    Interval s1, s2;
    for (const ParameterPoint& p : Solutions()) {
        s1 = Hull(s1, Interval(p.p1));
        s2 = Hull(s2, Interval(p.p2));
    }
    const Interval known[2] = {s1, s2};
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(r[i].min.lo, known[i].lo) << "p" << i + 1;
        EXPECT_GE(r[i].max.hi, known[i].hi) << "p" << i + 1;
        EXPECT_LE(r[i].min.lo, r[i].min.hi);
        EXPECT_LE(r[i].max.lo, r[i].max.hi);
        EXPECT_LE(r[i].min.hi - r[i].min.lo, 0.003) << "p" << i + 1;
        EXPECT_LE(r[i].max.hi - r[i].max.lo, 0.003) << "p" << i + 1;
        // The inner ends are bounds of inside boxes: solutions themselves.
        EXPECT_LE(r[i].min.hi, r[i].max.lo);
    }
    std::printf("brackets p1 min [%.6f, %.6f] max [%.6f, %.6f]; p2 min [%.6f, %.6f] max [%.6f, %.6f]\n", r[0].min.lo,
                r[0].min.hi, r[0].max.lo, r[0].max.hi, r[1].min.lo, r[1].min.hi, r[1].max.lo, r[1].max.hi);
}

// The refinement spends what the paving left of its budget and no more:
// its searches together contract at most the boxes left, then stop with the
// budget spent; a spent budget searches nothing.
TEST(RigorousPaving, RefiningTheRangesSpendsOnlyWhatThePavingLeft) {
    rigorous::RangeKeeper probe;
    Budget whole;
    rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, BuiltInMeasurements(), 0.01, probe, &whole);
    const long paving = whole.BoxesContracted();

    rigorous::RangeKeeper keeper;
    Budget budget;
    budget.max_boxes = paving + 100;
    rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, BuiltInMeasurements(), 0.01, keeper, &budget);
    ASSERT_EQ(budget.Reason(), StopReason::none) << "the paving itself ends";
    PavingRequest request;
    request.arithmetic = Arithmetic::proven;
    request.epsilon = 1e-9;  // brackets too narrow to be reached in 100 boxes
    const rigorous::Ranges paved = keeper.Brackets();
    const rigorous::Ranges refined = RefineRanges(request, paved, budget).ranges;
    EXPECT_GT(budget.BoxesContracted(), paving);
    EXPECT_LE(budget.BoxesContracted(), paving + 100);
    EXPECT_EQ(budget.Reason(), StopReason::max_boxes);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_GE(refined[i].min.lo, paved[i].min.lo) << "only narrower";
        EXPECT_LE(refined[i].max.hi, paved[i].max.hi);
    }

    const long spent = budget.BoxesContracted();
    const rigorous::Ranges again = RefineRanges(request, refined, budget).ranges;
    EXPECT_EQ(budget.BoxesContracted(), spent) << "nothing is left to spend";
    EXPECT_EQ(again[0].min.lo, refined[0].min.lo);
}

// Measurement 6 moved far away, to y in [20, 25]: no vector explains all
// ten, but leaving one out finds again every vector that explains the nine
// others, so every solution the search knows.
TEST(RigorousPaving, OneOutlierIsLeftOut) {
    std::vector<MeasurementRow> moved(std::begin(MeasurementTable), std::end(MeasurementTable));
    moved[5].y1 = 20;
    moved[5].y2 = 25;
    Record strict;
    rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, moved, 0.01, strict);
    EXPECT_TRUE(strict.accepted.empty()) << "without outliers the paving is empty";

    Record relaxed;
    rigorous::Pave({Interval(-2, 2), Interval(-2, 2)}, moved, 0.01, relaxed, nullptr, 1);
    ASSERT_FALSE(relaxed.accepted.empty());
    for (const ParameterPoint& p : Solutions()) {
        const bool covered = std::any_of(relaxed.accepted.begin(), relaxed.accepted.end(),
                                         [&](const ParameterBox& b) { return In(b, p); });
        EXPECT_TRUE(covered) << "(" << p.p1 << ", " << p.p2 << ")";
    }
    // Its hull holds that of the solutions of the data as they were, and
    // stays near it: the outlier is left out, not everything.
    Interval p1, p2, s1, s2;
    for (const ParameterBox& b : relaxed.accepted) p1 = Hull(p1, b.p1), p2 = Hull(p2, b.p2);
    for (const ParameterPoint& p : Solutions()) s1 = Hull(s1, Interval(p.p1)), s2 = Hull(s2, Interval(p.p2));
    EXPECT_TRUE(IsSubset(s1, p1) && IsSubset(s2, p2));
    EXPECT_LE(Width(p1), 0.2);
    EXPECT_LE(Width(p2), 0.1);
    // Its inside boxes explain nine of the ten at least.
    EXPECT_TRUE(std::all_of(relaxed.inside.begin(), relaxed.inside.end(), [&](const ParameterBox& b) {
        return rigorous::ProvenInside(b, moved, 1);
    }));
}

// Paves with the hand-written engine or the built-in model written as text
// (`program`), within 20,000 boxes.
StopReason PaveWithBoth(bool hand_written, const model::Program& program, MeasurementRows measurements,
                        const ParameterBox& box, double epsilon, PavingObserver& observer) {
    Budget budget;
    budget.max_boxes = 20000;
    if (hand_written) return rigorous::Pave(box, measurements, epsilon, observer, &budget);
    model::PaveOptions options;
    options.budget = &budget;
    return model::Pave(program, measurements, {box.p1, box.p2}, epsilon, observer, options);
}

// A measurement at a point time at the edges of the doubles: 0 and -0
// (where y = 20 - 8 = 12 for every vector, and a product with the time
// says nothing of the rate), the smallest subnormal, and the largest double
// (where both terms of every solution have vanished). Each is added to the
// built-in table; both proven engines, from the box of the built-in model
// as text and from the posed box, keep every solution of the table in an
// accepted box. At 0 they once rejected the whole plane.
TEST(RigorousPaving, PointTimesAtTheEdgesLoseNoSolution) {
    struct Edge {
        double t, y1, y2;
    };
    const Edge edges[] = {
        {0.0, 11.5, 12.5}, {-0.0, 11.5, 12.5}, {DBL_TRUE_MIN, 11.5, 12.5}, {DBL_MAX, -1, 1}};
    const ParameterBox boxes[] = {{Interval(-0.75, 1000), Interval(-0.75, 1000)},
                                  {Interval(-1000, 1000), Interval(-1000, 1000)}};
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error));
    ASSERT_FALSE(Solutions().empty());
    for (const Edge& edge : edges) {
        std::vector<MeasurementRow> rows(std::begin(MeasurementTable), std::end(MeasurementTable));
        rows.insert(rows.begin(), MeasurementRow{edge.t, edge.t, edge.y1, edge.y2});
        const MeasurementRows measurements(rows.data(), rows.size());
        for (const ParameterBox& box : boxes)
            for (const bool hand_written : {true, false}) {
                const std::string where = std::string(hand_written ? "hand-written" : "model") + " engine, t " +
                                          std::to_string(edge.t) + (std::signbit(edge.t) ? " (-0)" : "") +
                                          ", box p1 from " + std::to_string(box.p1.lo);
                Record record;
                ASSERT_EQ(PaveWithBoth(hand_written, program, measurements, box, 0.05, record), StopReason::none)
                    << where;
                for (const ParameterPoint& p : Solutions()) {
                    ASSERT_TRUE(Consistent(p, measurements)) << "the added row fits every solution";
                    const bool covered = std::any_of(record.accepted.begin(), record.accepted.end(),
                                                     [&](const ParameterBox& b) { return In(b, p); });
                    ASSERT_TRUE(covered) << "(" << p.p1 << ", " << p.p2 << ") lost by the " << where;
                }
                for (const ParameterBox& b : record.inside) {
                    const ParameterPoint p{b.p1.lo + (b.p1.hi - b.p1.lo) / 3, b.p2.lo + (b.p2.hi - b.p2.lo) / 3};
                    EXPECT_TRUE(Consistent(p, measurements)) << "(" << p.p1 << ", " << p.p2 << ") inside, " << where;
                }
            }
    }
}

// Data simulated from random vectors, the first time 0 (a point, or a
// window from 0), the others point times or windows: both proven engines
// keep the vector each was made from, from the posed box.
TEST(RigorousPaving, DataWhoseFirstTimeIsZeroKeepTheirVector) {
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error));
    std::mt19937_64 rng(28);
    std::uniform_real_distribution<double> rate(-0.5, 2), spread(0.05, 1);
    for (int set = 0; set < 24; ++set) {
        const ParameterPoint truth{rate(rng), rate(rng)};
        std::vector<MeasurementRow> rows;
        for (int i = 0; i < 6; ++i) {
            const double t1 = i == 0 ? 0.0 : 0.5 * i + spread(rng), t2 = set % 2 ? t1 : t1 + spread(rng) / 4;
            const double t = t1 + (t2 - t1) * spread(rng);
            const double y = 20 * std::exp(-truth.p1 * t) - 8 * std::exp(-truth.p2 * t);
            const double half = spread(rng) * (1 + std::fabs(y) / 10);
            rows.push_back({t1, t2, y - half, y + half});
        }
        const MeasurementRows measurements(rows.data(), rows.size());
        ASSERT_TRUE(Consistent(truth, measurements)) << "set " << set;
        for (const bool hand_written : {true, false}) {
            Record record;
            PaveWithBoth(hand_written, program, measurements, {Interval(-1000, 1000), Interval(-1000, 1000)}, 0.1,
                         record);
            const bool kept = std::any_of(record.accepted.begin(), record.accepted.end(),
                                          [&](const ParameterBox& b) { return In(b, truth); });
            EXPECT_TRUE(kept) << "(" << truth.p1 << ", " << truth.p2 << ") of set " << set << " lost by the "
                              << (hand_written ? "hand-written" : "model") << " engine";
        }
    }
}

// One measurement at t = 0 (and -0) alone: y(0) = 12 whatever the rates, so
// a window that holds 12 keeps the whole box, proven inside at once, and
// one that misses it rejects the whole box at once, in both proven engines.
TEST(RigorousPaving, AMeasurementAtTimeZeroAloneKeepsOrRejectsTheWholeBox) {
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error));
    const ParameterBox box{Interval(-1000, 1000), Interval(-1000, 1000)};
    for (const double zero : {0.0, -0.0})
        for (const auto& [y1, y2, kept] : {std::tuple{11.5, 12.5, true}, std::tuple{-1.7e308, 1.7e308, true},
                                           std::tuple{12.5, 13.0, false}})
            for (const bool hand_written : {true, false}) {
                const std::vector<MeasurementRow> rows = {{zero, zero, y1, y2}};
                const MeasurementRows measurements(rows.data(), rows.size());
                CountKeeper counter;
                if (hand_written) rigorous::Pave(box, measurements, 0.05, counter);
                else model::Pave(program, measurements, {box.p1, box.p2}, 0.05, counter);
                const PavingCounts& c = counter.counts;
                const std::string where = std::string(hand_written ? "hand-written" : "model") + " engine, y in [" +
                                          std::to_string(y1) + ", " + std::to_string(y2) + "]" +
                                          (std::signbit(zero) ? " at -0" : " at 0");
                EXPECT_EQ(c.contractions, 1) << where;
                EXPECT_EQ(c.inside, kept ? 1 : 0) << where;
                EXPECT_EQ(c.rejected, kept ? 0 : 1) << where;
            }
}

// From the posed box, where both exponentials overflow over most of it, the
// built-in model written as text ends as the hand-written engine does, and
// holds every vector that engine proves consistent or the search finds.
TEST(ModelPaving, TheBuiltInModelAsTextFromThePosedBox) {
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error));
    Record record;
    CountKeeper counter;
    ObserverList both{&record, &counter};
    Budget budget;
    budget.max_boxes = 5000;  // it needs about a hundred; without its forms it ran on for good
    model::PaveOptions options;
    options.budget = &budget;
    model::Pave(program, BuiltInMeasurements(), {Interval(-1000, 1000), Interval(-1000, 1000)}, 0.01, both,
                options);
    ASSERT_EQ(budget.Reason(), StopReason::none);
    // As few contractions as the hand-written engine's 103, and passes that
    // do not creep: the difference of the rates is kept from one
    // measurement to the next (without it, thousands of passes).
    EXPECT_LT(counter.counts.contractions, 200);
    EXPECT_LT(counter.counts.passes, 1000);
    const auto covered = [&](double p1, double p2) {
        return std::any_of(record.accepted.begin(), record.accepted.end(),
                           [&](const ParameterBox& b) { return In(b, {p1, p2}); });
    };
    for (const ParameterPoint& p : Solutions()) EXPECT_TRUE(covered(p.p1, p.p2)) << "(" << p.p1 << ", " << p.p2 << ")";
    const Record hand_written = PaveInitialBox(0.01);
    ASSERT_FALSE(hand_written.inside.empty());
    for (const ParameterBox& b : hand_written.inside)
        for (double u : {0.0, 0.5, 1.0})
            for (double v : {0.0, 0.5, 1.0}) {
                const double p1 = b.p1.lo + (b.p1.hi - b.p1.lo) * u, p2 = b.p2.lo + (b.p2.hi - b.p2.lo) * v;
                EXPECT_TRUE(covered(p1, p2)) << "(" << p1 << ", " << p2 << ") of a proven box";
            }
}

// The built-in model written as text, paved by the model engine: its
// recorded hull and counts, every solution the search knows in one of its
// boxes, and random points of its inside boxes proven consistent.
TEST(ModelPaving, TheBuiltInModelAsText) {
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error));
    CountKeeper counter;
    BoxHull hull;
    Record record;
    model::EnvelopeKeeper envelope(program, BuiltInMeasurements());
    ObserverList all{&counter, &hull, &record, &envelope};
    model::Pave(program, BuiltInMeasurements(), {Interval(-0.75, 1000), Interval(-0.75, 1000)}, 0.01, all);

    // 20 and 8 are enclosed as themselves: a few doubles inside the hull of
    // their enclosures a double each way.
    EXPECT_EQ(Inf(hull.Component(1)), 0x1.2f0fcb2d0358ap-2);
    EXPECT_EQ(Sup(hull.Component(1)), 0x1.a4b035c3489cfp-2);
    EXPECT_EQ(Inf(hull.Component(2)), 0x1.b351f72150d0ap-5);
    EXPECT_EQ(Sup(hull.Component(2)), 0x1.8a4819fdcdbf9p-4);
    EXPECT_EQ(counter.counts.contractions, 101);
    EXPECT_EQ(counter.counts.passes, 171);
    EXPECT_EQ(counter.counts.accepted, 37);
    EXPECT_EQ(counter.counts.inside, 13);

    for (const ParameterPoint& p : Solutions()) {
        const bool covered = std::any_of(record.accepted.begin(), record.accepted.end(),
                                         [&](const ParameterBox& b) { return In(b, p); });
        EXPECT_TRUE(covered) << "(" << p.p1 << ", " << p.p2 << ")";
    }
    // The envelope over the accepted boxes holds every solution's outputs,
    // slice by slice of every window.
    // Each slice is the hull of the model over every accepted box, the
    // inside ones included, and the slice's times.
    ASSERT_EQ(envelope.Count(), static_cast<int>(BuiltInMeasurements().size()));
    std::vector<Interval> values;
    for (int i = 0; i < envelope.Count(); ++i)
        for (const model::EnvelopeKeeper::Slice& slice : envelope.Of(i)) {
            ASSERT_FALSE(IsEmpty(slice.y));
            Interval hull_y = rigorous::Empty();
            for (const ParameterBox& b : record.accepted)
                hull_y = Hull(hull_y, model::ModelOver(program, {b.p1, b.p2}, slice.t, values));
            EXPECT_EQ(slice.y.lo, hull_y.lo) << "measurement " << i;
            EXPECT_EQ(slice.y.hi, hull_y.hi) << "measurement " << i;
            for (const ParameterPoint& p : Solutions())
                for (int k = 0; k <= 4; ++k) {
                    const double t = slice.t.lo + (slice.t.hi - slice.t.lo) * k / 4;
                    const double y = 20 * std::exp(-p.p1 * t) - 8 * std::exp(-p.p2 * t);
                    EXPECT_TRUE(slice.y.lo - 1e-12 <= y && y <= slice.y.hi + 1e-12) << "measurement " << i << " t " << t;
                }
        }

    std::mt19937_64 rng(5);
    ASSERT_FALSE(record.inside.empty());
    for (const ParameterBox& b : record.inside) {
        std::uniform_real_distribution<double> u1(b.p1.lo, b.p1.hi), u2(b.p2.lo, b.p2.hi);
        const ParameterPoint p{u1(rng), u2(rng)};
        EXPECT_TRUE(Consistent(p)) << "(" << p.p1 << ", " << p.p2 << ") of an inside box";
    }
}

// A box proven inside from the start is the whole paving: the envelope is
// the model over it alone.
TEST(ModelPaving, AnInsideBoxAloneMakesTheEnvelope) {
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("a + t", {"a"}, program, error));
    const std::vector<MeasurementRow> rows = {{0, 1, 0, 10}};
    const MeasurementRows measurements(rows.data(), rows.size());
    model::EnvelopeKeeper envelope(program, measurements);
    CountKeeper counter;
    ObserverList both{&envelope, &counter};
    model::Pave(program, measurements, {Interval(2, 3)}, 0.1, both);
    ASSERT_EQ(counter.counts.inside, 1);
    EXPECT_EQ(counter.counts.accepted, 0);
    const auto& slices = envelope.Of(0);
    EXPECT_LE(slices.front().y.lo, 2);
    EXPECT_GE(slices.back().y.hi, 4);
    EXPECT_LT(slices.back().y.hi, 4.001);
}

// A model of three parameters on many threads tells the events of one,
// field for field, with outliers too.
TEST(ModelPaving, ThreadsTellTheEventsOfOne) {
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("a*exp(-k*t) + c", {"a", "k", "c"}, program, error));
    std::vector<MeasurementRow> rows;
    for (int i = 0; i < 12; ++i) {
        const double t = i, y = 10 * std::exp(-0.3 * t) + 2 + (i % 3 - 1) * 0.1;
        rows.push_back({t, t + 0.1, y - 0.5, y + 0.5});
    }
    const model::Parameters initial = {Interval(0, 30), Interval(0.01, 2), Interval(-5, 5)};
    for (int outliers : {0, 1}) {
        std::string one;
        for (int threads : {1, 2, 4}) {
            EventText text;
            model::PaveOptions options;
            options.threads = threads;
            options.outliers = outliers;
            model::Pave(program, MeasurementRows(rows.data(), rows.size()), initial, 0.3, text, options);
            if (threads == 1) one = text.text;
            else EXPECT_TRUE(text.text == one) << threads << " threads, " << outliers << " outliers";
        }
        EXPECT_GT(std::count(one.begin(), one.end(), '\n'), 200);
    }
}

}  // namespace
