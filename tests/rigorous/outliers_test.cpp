// Pavings that leave measurements out: way by way while the ways are few,
// by the q-relaxed intersection beyond.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "paving/box_hull.h"
#include "model/model_paver.h"
#include "rigorous/inside.h"
#include "rigorous/model_contractor.h"
#include "rigorous/paver.h"
#include "rigorous/relaxed.h"
#include "tests/support/event_text.h"

namespace {

using rigorous::Interval;
using rigorous::ParameterBox;

// What a paving decided, box by box, with the depth: the events without
// what each box explains (a way's paving knows only the measurements it
// keeps).
struct Decisions : PavingObserver {
    std::string text;
    void Line(char kind, const box& X, int depth) {
        char s[160];
        std::snprintf(s, sizeof s, "%c%d %a %a %a %a\n", kind, depth, Inf(X[1]), Sup(X[1]), Inf(X[2]), Sup(X[2]));
        text += s;
    }
    void Rejected(const box& X, int depth) override { Line('R', X, depth); }
    void Bisected(const box& X, const box&, const box&, int depth) override { Line('S', X, depth); }
    void Accepted(const box& X, const Explained&, Acceptance, int depth) override { Line('A', X, depth); }
    void Inside(const box& X, const Explained&, int depth) override { Line('I', X, depth); }
};

// The built-in table with measurement 6 moved far away, to y in [20, 25].
std::vector<MeasurementRow> Moved() {
    std::vector<MeasurementRow> moved(std::begin(MeasurementTable), std::end(MeasurementTable));
    moved[5].y1 = 20;
    moved[5].y2 = 25;
    return moved;
}

// With few ways of leaving measurements out, the paving is exactly the
// plain pavings of the ways one after the other, in order, on any number
// of threads.
TEST(Outliers, AFewWaysArePavedOneByOne) {
    const std::vector<MeasurementRow> moved = Moved();
    const ParameterBox x{Interval(-2, 2), Interval(-2, 2)};
    for (const int outliers : {1, 2}) {
        ASSERT_TRUE(rigorous::PavedWayByWay(moved.size(), outliers));
        std::string expected;
        int ways = 0;
        for (const rigorous::KeptTable& way : rigorous::KeptTables(moved, outliers)) {
            Decisions plain;
            rigorous::Pave(x, way.rows, 0.02, plain);
            expected += plain.text;
            ++ways;
        }
        EXPECT_EQ(ways, outliers == 1 ? 10 : 45);
        Decisions union_of_ways;
        rigorous::Pave(x, moved, 0.02, union_of_ways, nullptr, outliers);
        EXPECT_TRUE(union_of_ways.text == expected) << outliers << " outliers";
        std::string one;
        for (const int threads : {1, 2, 4}) {
            EventText text;
            rigorous::Pave(x, moved, 0.02, text, nullptr, outliers, threads);
            if (threads == 1) one = text.text;
            else EXPECT_TRUE(text.text == one) << threads << " threads, " << outliers << " outliers";
        }
    }
}

// At exactly 64 ways of leaving one measurement out the paving is still the
// union of the ways' pavings, in order; at 65 the q-relaxed intersection
// paves instead. And what each box explains is told at each measurement's
// own place in the table, whatever the way: its times within the
// measured ones, its outputs within the measured ones or nothing.
TEST(Outliers, SixtyFourWaysAreStillPavedOneByOneAndEachWindowSitsAtItsMeasurement) {
    const auto table = [](int rows) {
        std::vector<MeasurementRow> r;
        for (int i = 0; i < rows; ++i) {
            const double t = 0.75 + 0.4 * i, y = 20 * std::exp(-0.35 * t) - 8 * std::exp(-0.08 * t);
            r.push_back({t, t + 0.1, y - 1, y + 1});
        }
        r[7].y1 += 30, r[7].y2 += 30;  // one outlier
        return r;
    };
    const ParameterBox x{Interval(0, 1), Interval(0, 0.5)};
    for (const int rows : {64, 65}) {
        const std::vector<MeasurementRow> measured = table(rows);
        EXPECT_EQ(rigorous::PavedWayByWay(measured.size(), 1), rows == 64) << rows;
        std::string ways;
        for (const rigorous::KeptTable& way : rigorous::KeptTables(measured, 1)) {
            Decisions plain;
            rigorous::Pave(x, way.rows, 0.1, plain);
            ways += plain.text;
        }
        Decisions paved;
        struct Placed : PavingObserver {
            const std::vector<MeasurementRow>* rows;
            int misplaced = 0, told = 0;
            void Check(const Explained& e) {
                ++told;
                if (e.count != static_cast<int>(rows->size())) ++misplaced;
                for (int i = 0; i < e.count && i < static_cast<int>(rows->size()); ++i) {
                    const MeasurementRow& m = (*rows)[static_cast<std::size_t>(i)];
                    const bool t_in = m.t1 <= Inf(e.times[i]) && Sup(e.times[i]) <= m.t2;
                    const bool y_in =
                        e.outputs[i].empty || (m.y1 <= Inf(e.outputs[i]) && Sup(e.outputs[i]) <= m.y2);
                    if (!t_in || !y_in) ++misplaced;
                }
            }
            void Accepted(const box&, const Explained& e, Acceptance, int) override { Check(e); }
            void Inside(const box&, const Explained& e, int) override { Check(e); }
        } placed;
        placed.rows = &measured;
        ObserverList both{&paved, &placed};
        rigorous::Pave(x, measured, 0.1, both, nullptr, 1);
        if (rows == 64) EXPECT_TRUE(paved.text == ways) << "64 ways: the union of their pavings";
        else EXPECT_FALSE(paved.text == ways) << "65: the q-relaxed intersection";
        EXPECT_GT(placed.told, 0) << rows;
        EXPECT_EQ(placed.misplaced, 0) << rows << " rows";
    }
}

// One contraction that leaves a measurement out, both engines: it keeps
// every vector proven to explain the measurements of some way of leaving
// one out, and narrows the box all the same.
TEST(Outliers, AContractionLeavingMeasurementsOutHoldsWhatEveryWayKeeps) {
    // Measurement 6 moved: one way is consistent; the table as it is: every
    // way is, each keeping vectors of its own.
    const std::vector<MeasurementRow> tables[] = {Moved(), {std::begin(MeasurementTable), std::end(MeasurementTable)}};
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error));
    const ParameterBox x{Interval(0, 1), Interval(0, 0.5)};
    for (const std::vector<MeasurementRow>& moved : tables)
    for (const bool model_engine : {false, true}) {
        const auto contracted = [&](MeasurementRows rows, int outliers, ParameterBox& b) {
            if (!model_engine) {
                rigorous::Windows windows;
                return rigorous::Contract(b, rows, windows, nullptr, outliers);
            }
            model::Parameters p = {b.p1, b.p2};
            std::vector<Interval> times, outputs;
            const bool kept = model::Contract(program, rows, p, times, outputs, nullptr, outliers);
            b = {p[0], p[1]};
            return kept;
        };
        ParameterBox all = x;
        ASSERT_TRUE(contracted(moved, 1, all));
        // Every vector of a grid over x proven to explain the measurements
        // of some way is kept.
        int proven = 0;
        for (int i = 0; i <= 100; ++i)
            for (int j = 0; j <= 100; ++j) {
                const double p1 = x.p1.lo + Width(x.p1) * i / 100, p2 = x.p2.lo + Width(x.p2) * j / 100;
                bool explains = false;
                for (const rigorous::KeptTable& way : rigorous::KeptTables(moved, 1))
                    explains = explains || rigorous::ProvenInside({Interval(p1), Interval(p2)}, way.rows, 0);
                if (!explains) continue;
                ++proven;
                EXPECT_TRUE(Contains(p1, all.p1) && Contains(p2, all.p2))
                    << (model_engine ? "model" : "built-in") << ": (" << p1 << ", " << p2 << ") lost";
            }
        ASSERT_GT(proven, 0) << "some way is consistent";
        EXPECT_LT(Width(all.p1) + Width(all.p2), 0.5 * (Width(x.p1) + Width(x.p2))) << "and it narrows";
    }
}

// 20 measurements of the built-in model at p = (0.35, 0.08), two of them
// moved far away: 190 ways of leaving two out, left to the q-relaxed
// intersection. Its paving holds every vector that explains the 18 others,
// and no more than a little beyond them.
TEST(Outliers, ManyWaysAreLeftToTheRelaxedIntersection) {
    std::vector<MeasurementRow> rows, clean;
    for (int i = 0; i < 20; ++i) {
        const double t = 0.5 + 1.3 * i;
        const double y = 20 * std::exp(-0.35 * t) - 8 * std::exp(-0.08 * t);
        rows.push_back({t - 0.2, t + 0.2, y - 0.6, y + 0.6});
        if (i == 4 || i == 13) rows.back().y1 += 30, rows.back().y2 += 30;
        else clean.push_back(rows.back());
    }
    ASSERT_FALSE(rigorous::PavedWayByWay(rows.size(), 2));
    const ParameterBox x{Interval(-2, 2), Interval(-2, 2)};
    BoxHull known, relaxed;
    struct Insides : PavingObserver {
        std::vector<ParameterBox> boxes;
        void Inside(const box& X, const Explained&, int) override { boxes.push_back(rigorous::FromBox(X)); }
    } clean_inside;
    ObserverList clean_all{&known, &clean_inside};
    rigorous::Pave(x, clean, 0.01, clean_all);
    struct Kept : PavingObserver {
        std::vector<ParameterBox> boxes;
        void Accepted(const box& X, const Explained&, Acceptance, int) override { boxes.push_back(rigorous::FromBox(X)); }
        void Inside(const box& X, const Explained&, int) override { boxes.push_back(rigorous::FromBox(X)); }
    } kept;
    ObserverList relaxed_all{&relaxed, &kept};
    rigorous::Pave(x, rows, 0.01, relaxed_all, nullptr, 2);
    ASSERT_TRUE(known.Any() && relaxed.Any());
    ASSERT_FALSE(clean_inside.boxes.empty());
    for (int c = 1; c <= 2; ++c) {
        EXPECT_LE(Sup(relaxed.Component(c)) - Inf(relaxed.Component(c)),
                  3 * (Sup(known.Component(c)) - Inf(known.Component(c))) + 0.05)
            << "component " << c << ": the outliers are left out, not everything";
        EXPECT_LE(Inf(relaxed.Component(c)), Inf(known.Component(c)));
        EXPECT_GE(Sup(relaxed.Component(c)), Sup(known.Component(c)));
    }
    // Points that explain the 18 (those of their proven inside boxes) lie
    // in the relaxed paving's boxes.
    std::mt19937_64 rng(5);
    for (const ParameterBox& b : clean_inside.boxes)
        for (int k = 0; k < 4; ++k) {
            const double p1 = std::uniform_real_distribution<double>(b.p1.lo, b.p1.hi)(rng);
            const double p2 = std::uniform_real_distribution<double>(b.p2.lo, b.p2.hi)(rng);
            bool covered = false;
            for (const ParameterBox& a : kept.boxes) covered = covered || (Contains(p1, a.p1) && Contains(p2, a.p2));
            EXPECT_TRUE(covered) << p1 << ", " << p2;
        }
}

}  // namespace
