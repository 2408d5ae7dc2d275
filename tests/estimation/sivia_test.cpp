/*
 * Runs boxes through SiviaLogged and checks what was decided and drawn. A test picks a box that
 * forces one outcome (bisection, rejection, acceptance or nothing at all), then reads the event
 * counts, the recorded canvas calls and the hull accumulators. Those accumulators are shared
 * state, so each check depends on what they held before the call.
 */
#include <gtest/gtest.h>

#include "run/frame_run.h"
#include "tests/support/estimation_fixture.h"
#include "tests/support/interval_fields.h"

namespace {

using SiviaTest = EstimationTest;

// Upper bounds are compared through Sup(), the other fields as stored, so a wide and a non-wide
// interval with equal bounds still differ.
void ExpectSame(const interval& actual, const interval& expected) {
    EXPECT_EQ(actual.inf, expected.inf);
    EXPECT_EQ(Sup(actual), Sup(expected));
    EXPECT_EQ(actual.wide, expected.wide);
    EXPECT_EQ(actual.empty, expected.empty);
}

TEST_F(SiviaTest, BoxExactlyEpsilonWideIsBisected) {
    box X = Box2(interval(0.25, 0.45), interval(0, 0.2));
    // The case lies on the boundary only if the computed width equals Epsilon to the last bit.
    ASSERT_EQ(MaxWidth(X), Epsilon);
    SiviaLogged(X);
    EXPECT_EQ(events.counts.bisections, 1);
    EXPECT_EQ(events.counts.accepted, 2);
    EXPECT_EQ(YellowRectangles().size(), 2u);
    // Depth counts the starting box, so one bisection gives 2.
    EXPECT_EQ(events.counts.depth, 2);
}

TEST_F(SiviaTest, RejectedBoxesAreNeitherBisectedNorPainted) {
    // Epsilon is 0.2, so one width lies above it and one below: rejection must come before either
    // bisecting or accepting.
    for (double width : {1.0, 0.1}) {
        events = EventLog{};
        form.canvas.calls.clear();
        P1Hull = interval(1, 2);  // left non-empty, to show nothing widens it
        box X = Box2(interval(5, 5 + width), interval(5, 5 + width));
        SiviaLogged(X);
        EXPECT_EQ(events.counts.bisections, 0);
        EXPECT_EQ(events.counts.rejected, 1);
        EXPECT_TRUE(YellowRectangles().empty());
        EXPECT_TRUE(HasRange(P1Hull, {1, 2, true}));
        EXPECT_EQ(form.canvas.calls.size(), 24u * events.passes.size()) << "one black outline a pass";
    }
}

TEST_F(SiviaTest, FirstAcceptedBoxSetsEveryAccumulatorToItsOwnValues) {
    box X = Box2(interval(0.30, 0.31), interval(0.05, 0.06));
    SiviaLogged(X);
    ASSERT_EQ(events.counts.accepted, 1);
    ExpectSame(P1Hull, X[1]);
    ExpectSame(P2Hull, X[2]);
    // With a single acceptance there is nothing to join, so each hull equals the working interval.
    for (int i = 1; i <= 10; ++i) {
        ExpectSame(YmHull[i], Ym[i]);
        ExpectSame(TcHull[i], Tc[i]);
    }
}

TEST_F(SiviaTest, NothingAcceptedLeavesEveryAccumulatorEmpty) {
    box X = Box2(interval(5, 6), interval(5, 6));
    SiviaLogged(X);
    EXPECT_TRUE(P1Hull.empty && P2Hull.empty);
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(TcHull[i].empty && YmHull[i].empty);
}

TEST_F(SiviaTest, BoxAlreadyEmptyDrawsNothing) {
    box X = Box2(interval(0.30, 0.31), interval(0.05, 0.06));
    // The test above accepts these same bounds, so only the flag can keep the canvas blank.
    X.empty = true;
    SiviaLogged(X);
    EXPECT_TRUE(form.canvas.calls.empty());
    EXPECT_TRUE(P1Hull.empty);
}

// Equal widths split component 1, and the half with the lower p1 is paved
// to the end before the other half is begun.
TEST_F(SiviaTest, LowerHalfFirstDepthFirst) {
    box X = Box2(interval(0.25, 0.45), interval(0, 0.2));
    SiviaLogged(X);
    const std::vector<CanvasCall> yellow = YellowRectangles();
    ASSERT_EQ(yellow.size(), 2u);
    EXPECT_LT(yellow[0].args[0], yellow[1].args[0]) << "lower p1 painted first";
}

}  // namespace
