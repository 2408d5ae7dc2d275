// The state as module start-up leaves it. A program of its own, so that no
// other test has run before it.
#include <gtest/gtest.h>

#include "run/frame_run.h"

namespace {

void ExpectDefault(const interval& x) {
    EXPECT_EQ(x.inf, 0.0);
    EXPECT_EQ(x.sup, -999.0);
    EXPECT_FALSE(x.wide);
    EXPECT_FALSE(x.empty);
}

TEST(EstimationStartUp, EveryIntervalIsTheDefaultAndPIsAWideBox) {
    ExpectDefault(P1Hull);
    ExpectDefault(P2Hull);
    for (interval* array : {YmHull, TcHull, Y, Ym, T, Tc, V1, V2})
        for (int i = 0; i <= 10; ++i) ExpectDefault(array[i]);
    EXPECT_EQ(P.dim, 2);
    EXPECT_FALSE(P.empty);
    EXPECT_TRUE(P[1].wide);
    EXPECT_TRUE(P[2].wide);
    EXPECT_EQ(Epsilon, 0.2);
    EXPECT_EQ(RunCount, 0);
}

}  // namespace
