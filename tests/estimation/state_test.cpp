/*
 * Checks which globals ResetData writes and which it leaves. Each test first plants recognisable
 * values, so that both an unwanted write and a missing one show up.
 */
#include <gtest/gtest.h>

#include "run/frame_run.h"
#include "tests/support/estimation_fixture.h"
#include "tests/support/interval_fields.h"

namespace {

struct Row {
    double t1, t2, y1, y2;
};

// Indexed from 0 while T and Y are used from slot 1, so measurement i is data[i - 1]: T[1] is [0,
// 1] and Y[1] is [7, 12].
constexpr Row data[] = {
    {0, 1, 7, 12},   {1, 7, 0, 2},    {1, 7, 6, 7},    {3, 4, -1, 3},   {5, 7, -9, -3},
    {8, 10, -5, -1}, {12, 14, -4, 3}, {16, 18, -3, 1}, {20, 22, -3, 1}, {24, 26, -2, 2},
};

using ResetDataTest = EstimationTest;

TEST_F(ResetDataTest, WritesTheTenMeasurementsAndLeavesSlotZero) {
    T[0] = interval(-5, 5);
    Y[0] = interval(-6, 6);
    ResetData();
    ResetData();  // twice is the same as once
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(HasRange(T[i], {data[i - 1].t1, data[i - 1].t2, true})) << "T[" << i << "]";
        EXPECT_TRUE(HasRange(Y[i], {data[i - 1].y1, data[i - 1].y2, true})) << "Y[" << i << "]";
    }
    EXPECT_TRUE(HasRange(T[0], {-5, 5, true}));
    EXPECT_TRUE(HasRange(Y[0], {-6, 6, true}));
}

TEST_F(ResetDataTest, EmptiesTheAccumulatorsWithoutTouchingTheirBounds) {
    P1Hull = interval(1, 2);
    P2Hull = interval(3.0);
    TcHull[4] = interval(5, 6);
    YmHull[0] = interval(7, 8);
    ResetData();
    EXPECT_TRUE(P1Hull.empty);
    EXPECT_TRUE(P2Hull.empty);
    // Emptying sets only the flag: the old bounds 1 and 2 stay readable, so a reader must look at
    // empty before trusting them.
    EXPECT_EQ(P1Hull.inf, 1.0);
    EXPECT_EQ(P1Hull.sup, 2.0);
    EXPECT_TRUE(P1Hull.wide);
    EXPECT_FALSE(P2Hull.wide);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(TcHull[i].empty);
        EXPECT_TRUE(YmHull[i].empty);
    }
    EXPECT_EQ(TcHull[4].inf, 5.0);
    // Slot 0 lies outside the ten measurements and keeps its flag.
    EXPECT_FALSE(YmHull[0].empty);
}

TEST_F(ResetDataTest, LeavesPrecisionAndWorkingArraysAlone) {
    Tc[3] = interval(42.0);
    ResetData();
    EXPECT_EQ(Epsilon, 0.2);
    EXPECT_TRUE(HasRange(Tc[3], {42, 42, false}));
}

}  // namespace
