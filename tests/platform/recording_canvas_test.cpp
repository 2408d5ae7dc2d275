/*
 * Drives a canvas through its brush, its pen and its own drawing calls, then reads back the single
 * log they share, turned into text by TraceLine. The order across the three sources is what
 * counts, so whole lists of lines are compared. Settings must also stay readable after later
 * drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recording_canvas.h"

namespace {

TEST(RecordingCanvas, LogsEveryCallInOrderAsTraceLines) {
    RecordingCanvas canvas;
    canvas.Brush.SetStyle(bsSolid);
    canvas.Brush.SetColor(clYellow);
    canvas.Pen.SetColor(clPurple);
    canvas.Pen.SetColor(clPurple);  // unchanged values are logged too
    canvas.Pen.SetStyle(psSolid);
    canvas.Pen.SetWidth(2);
    canvas.Rectangle(200, 150, 301, 74);
    canvas.MoveTo(-12, 0);
    canvas.LineTo(5, -7);

    std::vector<std::string> lines;
    for (const CanvasCall& call : canvas.calls) lines.push_back(TraceLine(call));
    // Colours print with blue in the high byte and red in the low one, so yellow, red plus green,
    // is 0x00FFFF.
    const std::vector<std::string> expected = {
        "brush_style 0",        "brush_color 0x00FFFF", "pen_color 0x800080",
        "pen_color 0x800080",   "pen_style 0",          "pen_width 2",
        "rect 200 150 301 74", "moveto -12 0",         "lineto 5 -7",
    };
    EXPECT_EQ(lines, expected);
}

TEST(RecordingCanvas, BrushAndPenKeepTheirSettings) {
    RecordingCanvas canvas;
    EXPECT_EQ(canvas.Brush.GetColor(), clWhite);
    EXPECT_EQ(canvas.Pen.GetColor(), clBlack);
    EXPECT_EQ(canvas.Pen.GetWidth(), 1);
    canvas.Brush.SetColor(clSilver);
    canvas.Pen.SetWidth(3);
    canvas.Rectangle(0, 0, 1, 1);
    EXPECT_EQ(canvas.Brush.GetColor(), clSilver);
    EXPECT_EQ(canvas.Pen.GetWidth(), 3);
    // The three getters called first left no entry: the first logged call is the brush colour.
    EXPECT_EQ(TraceLine(canvas.calls[0]), "brush_color 0xC0C0C0");
}

}  // namespace
