/*
 * Checks how a view in user coordinates becomes pixels, and what the box-drawing functions then
 * send to a canvas. A RecordingForm supplies a client area of a chosen size and records the canvas
 * calls; a repere ties that form to an x and a y range, from which MappingOf derives the scales
 * and offsets that PixelX and PixelY apply. The mapping tests compare exact values, since a single
 * rounding done elsewhere can move a pixel. The drawing tests compare the recorded calls, so their
 * order counts as well as their arguments.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "plot/mapping.h"
#include "plot/repere.h"
#include "tests/support/interval_fields.h"
#include "tests/support/recording_form.h"

namespace {

using Lines = std::vector<std::string>;

// Four units across 400 pixels give 100 per unit, and 300 rows give 75. The vertical scale is
// negative because pixel rows grow downward, so the offset 2 * 75 = 150 puts the top of the view
// on row 0.
TEST(RepereMapping, ScalesAndOffsetsOfA400By300Area) {
    RecordingForm f(400, 300);
    const repere frame(&f.form, -2, 2, -2, 2);
    const PixelMapping m = MappingOf(frame);
    EXPECT_EQ(m.sx, 100.0f);
    EXPECT_EQ(m.ox, 200.0f);
    EXPECT_EQ(m.sy, -75.0f);
    EXPECT_EQ(m.oy, 150.0f);
    EXPECT_EQ(PixelX(m, 0), 200);
    EXPECT_EQ(PixelY(m, 0), 150);
}

// The offset comes from the single-precision scale, not the double one: at
// this height the two differ by a pixel at the top edge.
TEST(RepereMapping, OffsetFromTheSinglePrecisionScale) {
    RecordingForm f(696, 500);
    repere frame(&f.form, -1, 30, -15, 15);
    PaintBox(frame, Box2(interval(-1, 30), interval(-15, 15)), clWhite, clWhite, bsSolid);
    // At the top edge, 15 times the rounded scale is about 249.9999905 and the offset rounds to
    // about 249.9999847, so their sum falls just below 0 and one less truncates to -1. An offset
    // of exactly 250 would leave it just above 0 and give 0.
    EXPECT_EQ(f.Trace().back(), "rect 0 499 696 -1");
}

// -2.125 * 100 + 200 = -12.5 becomes -12; rounding down would give -13.
TEST(RepereMapping, TruncatesTowardZero) {
    RecordingForm f(400, 300);
    const repere frame(&f.form, -2, 2, -2, 2);
    EXPECT_EQ(PixelX(MappingOf(frame), -2.125), -12);
}

TEST(RepereMapping, ScaleAndOffsetAreSinglePrecision) {
    RecordingForm f(100, 200);
    repere frame(&f.form, -1, 30, -15, 15);
    const PixelMapping m = MappingOf(frame);
    EXPECT_EQ(m.sy, -6.6666665f);
    EXPECT_EQ(m.oy, 100.0f);
    // The single-precision scale is slightly short of 20/3, so 9 times it plus 100 stays just
    // under 160 and truncates to 159.
    EXPECT_EQ(PixelY(m, -9), 159) << "a double-precision scale would give 160";
}

// At every height from 100 to 1000 the vertical mapping is the one of the
// single-precision scale and offset, the offset made from the rounded
// scale; at many heights a double-precision offset would move a pixel.
TEST(RepereMapping, EveryHeightMapsWithTheSinglePrecisionOffset) {
    int differing = 0;
    for (int h = 100; h <= 1000; ++h) {
        RecordingForm f(696, h);
        const repere frame(&f.form, -1, 30, -15, 15);
        const PixelMapping m = MappingOf(frame);
        const float sy = static_cast<float>(h / -30.0);
        const float oy = static_cast<float>(15 * -static_cast<double>(sy));
        const float oy_double = static_cast<float>(15.0 * h / 30.0);
        for (const double y : {-15.0, -9.0, -2.5, 0.0, 7.5, 15.0}) {
            const int expected = static_cast<int>(y * sy + oy);
            EXPECT_EQ(PixelY(m, y), expected) << "height " << h << ", y " << y;
            differing += static_cast<int>(y * sy + oy_double) != expected;
        }
    }
    // Without this count the loop could pass at heights where both offsets give the same pixels,
    // and would prove nothing about precision.
    EXPECT_GT(differing, 10) << "heights where the offset's precision shows";
}

// A view whose top is no float (0.1, 1/3, the top of a fitted view): the
// offset is the top in double times the single-precision scale, rounded
// once to single precision; a top rounded to a float first, or a product
// in single precision, moves pixel rows.
TEST(RepereMapping, ATopThatIsNoFloatMapsWithTheDoubleRoundedOffset) {
    int differing = 0;
    for (const double top : {0.1, 1.0 / 3, 15.000000000000002, 0.7853981633974483, 123.456789})
        for (int h = 100; h <= 700; h += 3) {
            RecordingForm f(696, h);
            const repere frame(&f.form, -1, 30, top - 30, top);
            const PixelMapping m = MappingOf(frame);
            // The width is read back from the stored range because top - 30 is itself rounded, so
            // it need not be exactly 30.
            const float sy = static_cast<float>(h / -Width(frame.yrange));
            const float oy = static_cast<float>(Sup(frame.yrange) * -static_cast<double>(sy));
            // The rejected way: the top is rounded to a float before the product, which is single
            // precision too.
            const float oy_float = static_cast<float>(Sup(frame.yrange)) * -sy;
            EXPECT_EQ(m.oy, oy) << "top " << top << ", height " << h;
            for (const double y : {top - 30, top - 11.5, top - 0.25, top}) {
                EXPECT_EQ(PixelY(m, y), static_cast<int>(y * sy + oy)) << "top " << top << ", height " << h;
                differing += static_cast<int>(y * sy + oy_float) != static_cast<int>(y * sy + oy);
            }
        }
    EXPECT_GT(differing, 0) << "views where the offset's rounding shows";
}

// Converting a double outside int's range, or a NaN, to int is undefined in C++, so TruncToPixel
// must clamp the first and turn the second into 0.
TEST(RepereMapping, FarCoordinatesAreHeldWithinInt) {
    EXPECT_EQ(TruncToPixel(1e300), INT_MAX);
    EXPECT_EQ(TruncToPixel(-1e300), INT_MIN);
    EXPECT_EQ(TruncToPixel(std::nan("")), 0);
}

TEST(RepereConstruction, BoundsInEitherOrder) {
    RecordingForm f(10, 10);
    const repere a(&f.form, 2, -2, 2, -2), b(&f.form, -2, 2, -2, 2);
    EXPECT_EQ(Inf(a.xrange), Inf(b.xrange));
    EXPECT_EQ(Sup(a.xrange), Sup(b.xrange));
    EXPECT_EQ(Inf(a.yrange), Inf(b.yrange));
    EXPECT_EQ(Sup(a.yrange), Sup(b.yrange));
    EXPECT_TRUE(a.xrange.wide && a.yrange.wide);
}

// The unit box maps to corners (200, 150) and (300, 75); the rectangle passes one more on the
// right and one less at the top, hence 301 and 74.
TEST(ReperePaintBox, SetsBrushAndPenThenPassesBottomLeftAndTopRight) {
    RecordingForm f(400, 300);
    repere frame(&f.form, -2, 2, -2, 2);
    PaintBox(frame, Box2(interval(0, 1), interval(0, 1)), clYellow, clPurple, bsSolid);
    EXPECT_EQ(f.Trace(), (Lines{"brush_style 0", "brush_color 0x00FFFF", "pen_color 0x800080",
                                "rect 200 150 301 74"}));
}

TEST(ReperePaintBox, AddsOneBeforeTruncating) {
    RecordingForm f(400, 300);
    repere frame(&f.form, -2, 2, -2, 2);
    PaintBox(frame, Box2(interval(-3, -2.125), interval(0, 1)), clWhite, clWhite, bsSolid);
    EXPECT_EQ(f.canvas.calls.back().args[2], -11);  // trunc(-12.5 + 1)
}

// The bounds remain those of a visible box, so the empty flag alone must stop both functions
// before they touch the brush or pen.
TEST(RepereDrawing, EmptyBoxDrawsNothingAndLeavesBrushAndPen) {
    RecordingForm f(400, 300);
    repere frame(&f.form, -2, 2, -2, 2);
    box b = Box2(interval(0, 1), interval(0, 1));
    b.empty = true;
    PaintBox(frame, b, clYellow, clYellow, bsSolid);
    OutlineBox(frame, b, clBlue, psSolid, 2);
    EXPECT_TRUE(f.canvas.calls.empty());
    EXPECT_EQ(f.canvas.Brush.GetColor(), clWhite);
}

// The edges run left, bottom, top, right: two start from the bottom-left corner and two from the
// top-right. Unlike PaintBox, the corners are not widened by a pixel. Each edge sets the pen
// afresh and puts its width back to 1, so a thick outline does not thicken later drawing.
TEST(RepereOutlineBox, FourEdgesInOrderAndWidthBackToOne) {
    RecordingForm f(400, 300);
    repere frame(&f.form, -2, 2, -2, 2);
    OutlineBox(frame, Box2(interval(0, 1), interval(0, 1)), clBlue, psSolid, 2);
    const std::string pen = "pen_color 0xFF0000";
    EXPECT_EQ(f.Trace(), (Lines{
                             pen, "pen_style 0", "pen_width 2", "moveto 200 150", "lineto 200 75", "pen_width 1",
                             pen, "pen_style 0", "pen_width 2", "moveto 200 150", "lineto 300 150", "pen_width 1",
                             pen, "pen_style 0", "pen_width 2", "moveto 300 75", "lineto 200 75", "pen_width 1",
                             pen, "pen_style 0", "pen_width 2", "moveto 300 75", "lineto 300 150", "pen_width 1",
                         }));
    EXPECT_EQ(f.canvas.Pen.GetWidth(), 1);
}

TEST(RepereOutlineProjection, PicksTheComponentsAndDrawsWithWidthOne) {
    RecordingForm f(400, 300);
    repere frame(&f.form, -2, 2, -2, 2);
    box b(3, true);
    b[1] = interval(5, 6);
    b[2] = interval(0, 1);
    b[3] = interval(-1, 0);
    // Component 3 goes across and component 2 up; component 1, [5, 6], lies outside the view and
    // must not show.
    OutlineProjection(frame, b, clBlack, psSolid, 3, 2);
    // Four edges of six calls each. The assertion stops the test before the indexing below could
    // run past a shorter trace.
    ASSERT_EQ(f.canvas.calls.size(), 24u);
    EXPECT_EQ(f.Trace()[2], "pen_width 1");
    EXPECT_EQ(f.Trace()[3], "moveto 100 150");  // (-1, 0)
    EXPECT_EQ(f.Trace()[4], "lineto 100 75");   // (-1, 1)
}

TEST(RepereMapping, FollowsTheClientSizeOfEachCall) {
    RecordingForm f(400, 300);
    repere frame(&f.form, -2, 2, -2, 2);
    const box unit = Box2(interval(0, 1), interval(0, 1));
    PaintBox(frame, unit, clWhite, clWhite, bsSolid);
    // Resizing between two calls on the same frame shows that the mapping is not kept from the
    // first: the scales double to 200 and -150. Each PaintBox records four calls with the
    // rectangle last, hence indices 3 and 7.
    f.form.SetClientSize(800, 600);
    PaintBox(frame, unit, clWhite, clWhite, bsSolid);
    EXPECT_EQ(f.Trace()[3], "rect 200 150 301 74");
    EXPECT_EQ(f.Trace()[7], "rect 400 300 601 149");
}

}  // namespace
