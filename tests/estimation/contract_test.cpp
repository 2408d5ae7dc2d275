/*
 * Contracts single boxes and checks the verdict, outside or undetermined, together with the side
 * effects. A contraction reports through several channels at once: the box it narrows in place,
 * the working arrays Tc, Ym and V1, the canvas calls of the form, and the event log. Tests
 * therefore set up the box and arrays first, call ContractLogged, and only then read that shared
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run/frame_run.h"
#include "tests/support/estimation_fixture.h"
#include "tests/support/interval_fields.h"

namespace {

using ContractTest = EstimationTest;

TEST_F(ContractTest, EmptyBoxIsOutsideAtOnceWithoutDrawingOrTouchingArrays) {
    box X = Box2(interval(0, 1), interval(0, 1));
    X.empty = true;
    // A marker value: had the call written to the array, Tc[1] would no longer be the point -7.
    Tc[1] = interval(-7.0);
    EXPECT_EQ(ContractLogged(X), outside);
    EXPECT_TRUE(form.canvas.calls.empty());
    EXPECT_TRUE(HasRange(Tc[1], {-7, -7, false}));
}

TEST_F(ContractTest, FirstOutlineShowsTheBoxAsReceived) {
    box X = Box2(interval(0.25, 0.45), interval(0, 0.2));
    ASSERT_EQ(ContractLogged(X), undetermined);
    RecordingForm expected(696, 480);
    repere expected_frame(&expected.form, -2, 2, -2, 2);
    // The box is built afresh because the call has already narrowed X; the same canvas size and
    // frame bounds make the two traces comparable.
    OutlineProjection(expected_frame, Box2(interval(0.25, 0.45), interval(0, 0.2)), clBlack, psSolid, 1, 2);
    const std::vector<std::string> trace = form.Trace();
    ASSERT_GE(trace.size(), 24u);
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 24), expected.Trace());
    EXPECT_EQ(form.canvas.calls.size(), 24u * events.passes.size()) << "one black outline a pass";
    EXPECT_GT(events.counts.passes, 1);
}

TEST_F(ContractTest, NarrowsTheInitialBoxAndOnlyNarrows) {
    // X is a copy, so P stays as the reference for the subset checks.
    box X = P;
    ASSERT_EQ(ContractLogged(X), undetermined);
    EXPECT_TRUE(IsSubset(X, P));
    EXPECT_GT(Excess(P, X), 900.0) << "the first contraction cuts most of the initial box";
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(IsSubset(Tc[i], T[i])) << i;
        EXPECT_TRUE(IsSubset(Ym[i], Y[i])) << i;
    }
}

// The times as the contraction narrows them, bound for bound. Tc[1] keeps
// [0, 1] but its lower bound comes back as -0: the backward sweep rewrote it.
TEST_F(ContractTest, NarrowsTheTimesToTheRecordedBounds) {
    box X = Box2(interval(0.3, 0.31), interval(0.05, 0.06));
    ASSERT_EQ(ContractLogged(X), undetermined);
    // Hexadecimal literals pin the bounds to the last bit. The third field is true for a range
    // with width and false for a single point.
    const Range expected[] = {
        {-0.0, 1, true},
        {0x1.4716b95154d39p+1, 0x1.f8fb194b7eab5p+1, true},
        {0x1.04ef2cf4a184dp+0, 0x1.670805a89234fp+0, true},
        {3, 4, true},
        {0x1.91c85af36248bp+2, 7, true},
        {8, 10, true},
        {12, 14, true},
        {16, 18, true},
        {20, 22, true},
        {24, 26, true},
    };
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(HasRange(Tc[i], expected[i - 1])) << "Tc[" << i << "]";
    // -0.0 == 0.0 holds in C++, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(Inf(Tc[1])));
    EXPECT_TRUE(HasRange(X[1], {0x1.3333333333333p-2, 0x1.3d70a3d70a3d7p-2, true}));
    // Only the lower bound of X[2] moves, from 0.05 to about 0.053.
    EXPECT_TRUE(HasRange(X[2], {0x1.b2721e9f7259ep-5, 0x1.eb851eb851eb8p-5, true}));
}

TEST_F(ContractTest, APointThatExplainsTheDataStopsAfterOnePass) {
    box X = Box2(interval(0.3), interval(0.055));
    EXPECT_EQ(ContractLogged(X), undetermined);
    EXPECT_EQ(events.counts.passes, 1);
    EXPECT_FALSE(X.empty);
    EXPECT_TRUE(HasRange(X[1], {0.3, 0.3, false}));
    EXPECT_TRUE(HasRange(X[2], {0.055, 0.055, false}));
}

TEST_F(ContractTest, FarBoxIsRejectedAndMarkedEmpty) {
    box X = Box2(interval(5, 6), interval(5, 6));
    EXPECT_EQ(ContractLogged(X), outside);
    EXPECT_TRUE(X.empty);
    // X is already empty here, so this call starts from the flag the first one left.
    EXPECT_NE(ContractLogged(X), undetermined) << "never inside either";
}

// With p1 = p2 = 0 the model is the constant 12: it touches Y[1] = [7, 12]
// in a point, which is not empty, and misses Y[2] = [0, 2].
TEST_F(ContractTest, StopsTheForwardSweepAtTheFirstMeasurementMissed) {
    box X = Box2(interval(0.0), interval(0.0));
    // A marker again, this time for the forward sweep.
    V1[3] = interval(-3.0);
    EXPECT_EQ(ContractLogged(X), outside);
    EXPECT_TRUE(X.empty);
    EXPECT_TRUE(HasRange(Ym[1], {12, 12, false}));
    EXPECT_TRUE(Ym[2].empty);
    EXPECT_TRUE(HasRange(V1[3], {-3, -3, false})) << "measurement 3 is never evaluated";
    // A sweep cut short still counts as a pass.
    EXPECT_EQ(events.counts.passes, 1);
}

}  // namespace
