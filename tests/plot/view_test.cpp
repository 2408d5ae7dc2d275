// The one view fitter every program uses.
#include <gtest/gtest.h>

#include <limits>

#include "plot/view.h"

namespace {

TEST(ViewFitter, FitsTheHullWithAMarginAndANarrowSideOfItsOwn) {
    ViewFitter fitter;
    EXPECT_FALSE(fitter.Fitted()) << "nothing added";
    // The sides are given as x1, x2, y1, y2, so both boxes have no height.
    fitter.Add({0, 10, 5, 5});
    fitter.Add({-10, 0, 5, 5});
    const View v = *fitter.Fitted();
    // The hull [-10, 10] is 20 wide and gains a twentieth of that, 1, at each end.
    EXPECT_DOUBLE_EQ(v.x1, -11);
    EXPECT_DOUBLE_EQ(v.x2, 11);
    // A side of no width: a millionth of its place, so the view still has one.
    EXPECT_LT(v.y1, 5);
    EXPECT_GT(v.y2, 5);
    // The millionth of 5 is 5e-6, and a twentieth of it on each side makes a total height of 5e-7.
    EXPECT_NEAR(v.y2 - v.y1, 0.1 * 5e-6, 1e-15);

    ViewFitter unbounded;
    unbounded.Add({0, std::numeric_limits<double>::infinity(), 0, 1});
    EXPECT_FALSE(unbounded.Fitted()) << "an infinite side fits no view";
}

TEST(ViewFitter, BoxesAndMeasurementsAreFittedAlike) {
    box hull(3, true);
    hull[1] = interval(1, 3);
    hull[2] = interval(-1, 1);
    hull[3] = interval(0, 4);
    // Component 3 goes across, [0, 4] widened by 0.2, and component 1 up, [1, 3] widened by 0.1.
    const View boxes = *FittedToBoxes(hull, 3, 1);
    EXPECT_DOUBLE_EQ(boxes.x1, -0.2);
    EXPECT_DOUBLE_EQ(boxes.y2, 3.1);
    const View one = *FittedToBoxes(hull, 2, 0);
    EXPECT_EQ(one.y1, parameter_plane.y1) << "one component: the plane's height";
    hull.empty = true;
    EXPECT_FALSE(FittedToBoxes(hull));

    const MeasurementRow rows[] = {{0, 1, -2, 2}, {9, 10, 0, 18}};
    const View data = FittedToMeasurements(rows);
    EXPECT_DOUBLE_EQ(data.x1, -0.5);
    EXPECT_DOUBLE_EQ(data.y2, 19);
    // Without rows a default view comes back, whereas an empty hull above yields no view at all.
    EXPECT_EQ(FittedToMeasurements({}).x2, data_plane.x2) << "no measurement: the data plane";
}

}  // namespace
