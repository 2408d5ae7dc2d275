/*
 * Checks pixel by pixel which points PainterCanvas covers with rectangles and lines. The fixture's
 * tests draw on a 40 by 30 image in distinct colours and compare Row's letters with a pattern, so
 * an error of one pixel is visible in the failure message. The high density test makes its own
 * image, because it needs another pixel ratio.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/qt/painter_canvas.h"
#include "tests/app/pixels.h"

namespace {

// Blue is in the high byte: 0x123456 is red 0x56, green 0x34, blue 0x12, the colour SetUp fills
// with.
constexpr TColor background = 0x123456;

class PainterCanvasTest : public ::testing::Test {
protected:
    // Declared before the canvas, which takes its address, so the image is built first and
    // destroyed last.
    QImage image{40, 30, QImage::Format_RGB32};
    PainterCanvas canvas{&image};

    void SetUp() override { image.fill(QColor(0x56, 0x34, 0x12)); }

    // The pixels of the image as letters: '.' background, 'b' brush, 'p' pen.
    std::string Row(int y, int from, int to) {
        // Ends the painting before the pixels are read. Tests draw again after a Row, so the
        // canvas must be able to resume.
        canvas.End();
        std::string row;
        for (int x = from; x <= to; ++x) {
            const TColor c = PixelAt(image, x, y);
            // Any other colour gives '?', so a blended edge pixel fails the comparison.
            row += c == background ? '.' : c == clYellow ? 'b' : c == clPurple ? 'p' : '?';
        }
        return row;
    }
};

TEST_F(PainterCanvasTest, RectangleCoversSmallerToLargerMinusOneFramedWithThePen) {
    canvas.Brush.SetColor(clYellow);
    canvas.Pen.SetColor(clPurple);
    // Columns 2 to 6 and rows 3 to 8 are covered; column 7 and row 9 are left out.
    canvas.Rectangle(7, 9, 2, 3);  // corners in either order
    EXPECT_EQ(Row(2, 0, 8), ".........");
    EXPECT_EQ(Row(3, 0, 8), "..ppppp..");
    EXPECT_EQ(Row(4, 0, 8), "..pbbbp..");
    EXPECT_EQ(Row(8, 0, 8), "..ppppp..");
    EXPECT_EQ(Row(9, 0, 8), ".........");
}

TEST_F(PainterCanvasTest, RectangleWithoutFillOrFrame) {
    canvas.Brush.SetColor(clYellow);
    canvas.Pen.SetColor(clPurple);
    canvas.Brush.SetStyle(bsClear);
    canvas.Rectangle(2, 3, 7, 9);
    EXPECT_EQ(Row(4, 0, 8), "..p...p..");
    canvas.Brush.SetStyle(bsSolid);
    canvas.Pen.SetStyle(psClear);
    canvas.Rectangle(12, 3, 17, 9);
    // Row 3 is the top edge, and without a pen the brush fills it too.
    EXPECT_EQ(Row(3, 10, 18), "..bbbbb..");
}

TEST_F(PainterCanvasTest, DegenerateRectangleDrawsNothing) {
    canvas.Rectangle(5, 5, 5, 9);
    canvas.Rectangle(5, 5, 9, 5);
    // Row 5 crosses both rectangles, the one without width and the one without height.
    EXPECT_EQ(Row(5, 0, 10), "...........");
}

TEST_F(PainterCanvasTest, FarCornersAreClippedNotOverflowed) {
    canvas.Brush.SetColor(clYellow);
    canvas.Pen.SetColor(clYellow);
    canvas.Rectangle(-173652, 120240, 174349, -119761);
    // The distance from INT_MIN to INT_MAX does not fit in an int, so a width found by plain
    // subtraction would overflow.
    canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(Row(0, 0, 3), "bbbb");
    EXPECT_EQ(Row(29, 36, 39), "bbbb");
}

TEST_F(PainterCanvasTest, LineToLeavesOutTheEndPixelAndMovesThere) {
    canvas.Pen.SetColor(clPurple);
    canvas.MoveTo(2, 1);
    canvas.LineTo(6, 1);  // rightward
    canvas.LineTo(6, 4);  // downward from (6, 1)
    canvas.MoveTo(6, 6);
    canvas.LineTo(2, 6);  // leftward
    EXPECT_EQ(Row(1, 0, 7), "..ppppp.");  // (6, 1) begins the downward line
    EXPECT_EQ(Row(2, 0, 7), "......p.");
    EXPECT_EQ(Row(3, 0, 7), "......p.");
    EXPECT_EQ(Row(4, 0, 7), "........");
    // Starts at x = 6 and leaves out x = 2, the end point.
    EXPECT_EQ(Row(6, 0, 7), "...pppp.");
}

TEST_F(PainterCanvasTest, WideLinesStampSquares) {
    canvas.Pen.SetColor(clPurple);
    canvas.Pen.SetWidth(2);
    canvas.MoveTo(2, 5);
    // Each point stamps columns 2 and 3 and its own row plus the next, so points at rows 5, 4 and
    // 3 cover rows 3 to 6.
    canvas.LineTo(2, 2);  // upward: rows 5, 4, 3
    EXPECT_EQ(Row(2, 0, 5), "......");
    EXPECT_EQ(Row(3, 0, 5), "..pp..");
    EXPECT_EQ(Row(6, 0, 5), "..pp..");
    EXPECT_EQ(Row(7, 0, 5), "......");
}

TEST_F(PainterCanvasTest, DiagonalLinesStepAlongTheMajorAxis) {
    canvas.Pen.SetColor(clPurple);
    canvas.MoveTo(0, 0);
    // The points are (0, 0), (1, 1), (2, 1) and (3, 2): y is half of x, with halves rounded up.
    canvas.LineTo(4, 2);
    EXPECT_EQ(Row(0, 0, 5), "p.....");
    EXPECT_EQ(Row(1, 0, 5), ".pp...");
    EXPECT_EQ(Row(2, 0, 5), "...p..");
    canvas.MoveTo(-100000, 10);
    canvas.LineTo(100000, 10 + 2);  // long, mostly out of sight
    // x = 0 is the middle of the line, where y has risen by 1 of its 2, to 11.
    EXPECT_EQ(Row(11, 0, 5), "pppppp");
}

TEST(PainterCanvasOnHighDensity, LogicalPixelsCoverDevicePixelBlocks) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    PainterCanvas canvas(&image);
    canvas.Brush.SetColor(clYellow);
    canvas.Pen.SetColor(clYellow);
    // Logical columns 1 to 2 and row 1 become device columns 2 to 5 and rows 2 to 3; PixelAt reads
    // device pixels.
    canvas.Rectangle(1, 1, 3, 2);
    canvas.End();
    EXPECT_EQ(PixelAt(image, 1, 2), clBlack);
    EXPECT_EQ(PixelAt(image, 2, 2), clYellow);
    EXPECT_EQ(PixelAt(image, 5, 3), clYellow);
    EXPECT_EQ(PixelAt(image, 6, 3), clBlack);
    EXPECT_EQ(PixelAt(image, 5, 4), clBlack);
}

}  // namespace
