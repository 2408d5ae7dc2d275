// The paving as events: machine resolution, budgets, and the adapters that
// draw through a frame hearing the same events as any other listener.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "tests/support/estimation_fixture.h"

namespace {

using PavingEventsTest = EstimationTest;

box OneUlpBox(double p1, double p2) {
    return Box2(interval(p1, std::nextafter(p1, 1.0)), interval(p2, std::nextafter(p2, 1.0)));
}

TEST_F(PavingEventsTest, SiviaDrawsWhatItsEventsSay) {
    box X = P;
    SiviaLogged(X);
    const std::vector<std::string> logged = form.Trace();
    const interval p1 = P1Hull;

    form.canvas.calls.clear();
    ResetData();
    box Y = P;
    Sivia(frame, Y);
    EXPECT_EQ(form.Trace(), logged);
    EXPECT_TRUE(SameFields(P1Hull, p1));
    EXPECT_EQ(YellowRectangles().size(), events.accepted.size());
    EXPECT_EQ(events.counts.contractions,
              events.counts.accepted + events.counts.rejected + events.counts.bisections);
}

// Once a side is one double wide its centre is one of its bounds: the box
// is accepted as it is rather than split into copies of itself forever.
TEST_F(PavingEventsTest, ABoxAtMachineResolutionIsAcceptedNotSplit) {
    Epsilon = 1e-300;
    box X = OneUlpBox(0.3, 0.055);
    EXPECT_EQ(SiviaLogged(X), StopReason::none);
    ASSERT_EQ(events.accepted.size(), 1u);
    EXPECT_EQ(events.accepted[0].why, Acceptance::unsplittable);
    EXPECT_EQ(events.counts.bisections, 0);
}

// At every precision the paving ends: with a budget where the number of
// boxes is unbounded, and its nesting stays within the doubles' resolution.
TEST_F(PavingEventsTest, EveryPrecisionEndsWithBoundedDepth) {
    const double precisions[] = {0.2, 0.01, 1e-5, 1e-16, 1e-17, 1e-100, 1e-300};
    for (double precision : precisions) {
        events = EventLog{};
        ResetData();
        Epsilon = precision;
        Budget budget;
        budget.max_boxes = 3000;
        box X = P;
        const StopReason reason = SiviaLogged(X, &budget);
        EXPECT_LE(events.counts.contractions, 3000) << precision;
        EXPECT_LE(events.counts.depth, 2300) << precision;
        if (precision >= 0.01) {
            EXPECT_EQ(reason, StopReason::none) << precision;
            EXPECT_EQ(events.counts.unexamined, 0);
        } else {
            EXPECT_EQ(reason, StopReason::max_boxes) << precision;
            EXPECT_GT(events.counts.unexamined, 0);
        }
    }
}

// The boxes still waiting when a budget stops the paving are accepted whole,
// so the hull still encloses every box the full paving accepts.
TEST_F(PavingEventsTest, ABudgetStoppedHullEnclosesTheFullPavingsHull) {
    Epsilon = 0.01;
    box full = P;
    SiviaLogged(full);
    const interval p1 = P1Hull, p2 = P2Hull;
    ASSERT_GT(events.counts.contractions, 40);

    for (long boxes : {1L, 7L, 40L}) {
        events = EventLog{};
        ResetData();
        Budget budget;
        budget.max_boxes = boxes;
        box X = P;
        EXPECT_EQ(SiviaLogged(X, &budget), StopReason::max_boxes);
        EXPECT_EQ(budget.BoxesContracted(), boxes);
        EXPECT_TRUE(IsSubset(p1, P1Hull) && IsSubset(p2, P2Hull)) << boxes;
        EXPECT_GT(events.counts.unexamined, 0);
    }
}

TEST_F(PavingEventsTest, ARaisedInterruptionStopsBeforeTheFirstBox) {
    std::atomic<bool> interrupt{true};
    Budget budget;
    budget.interrupt = &interrupt;
    box X = P;
    EXPECT_EQ(SiviaLogged(X, &budget), StopReason::interrupted);
    EXPECT_EQ(events.counts.contractions, 0);
    ASSERT_EQ(events.accepted.size(), 1u);
    EXPECT_EQ(events.accepted[0].why, Acceptance::unexamined);
}

TEST_F(PavingEventsTest, RunOnABoxThatAcceptsNothingMarksPEmpty) {
    P = Box2(interval(5, 6), interval(5, 6));
    RunLogged(frame, P, 0);
    EXPECT_TRUE(P.empty);
    EXPECT_EQ(events.counts.accepted, 0);
    EXPECT_EQ(events.counts.rejected, 1);
}

}  // namespace
