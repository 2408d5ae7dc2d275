#include "plot/repere.h"

#include <climits>
#include <cmath>

#include "plot/mapping.h"

void PaintBox(repere& frame, const box& b, TColor brush_color, TColor pen_color,
              TBrushStyle brush_style) {
    if (b.empty) return;
    TCanvas& canvas = *frame.form->GetCanvas();
    canvas.Brush.SetStyle(brush_style);
    canvas.Brush.SetColor(brush_color);
    canvas.Pen.SetColor(pen_color);
    const PixelMapping m = MappingOf(frame);
    // The lower world bound of b[2] is the lower corner on screen, so the
    // corners passed are bottom-left and top-right; the ±1 widens the
    // rectangle toward the upper bounds before truncation.
    canvas.Rectangle(PixelX(m, Inf(b[1])), PixelY(m, Inf(b[2])),
                     TruncToPixel(Sup(b[1]) * m.sx + m.ox + 1),
                     TruncToPixel(Sup(b[2]) * m.sy + m.oy - 1));
}

namespace {

// One segment on the canvas with a mapping already made: the frame maps
// afresh for every drawing call, but the four edges of an outline share one.
void MappedLine(TCanvas& canvas, const PixelMapping& m, double x1, double y1, double x2, double y2, TColor color,
                TPenStyle style, int width) {
    canvas.Pen.SetColor(color);
    canvas.Pen.SetStyle(style);
    canvas.Pen.SetWidth(width);
    canvas.MoveTo(PixelX(m, x1), PixelY(m, y1));
    canvas.LineTo(PixelX(m, x2), PixelY(m, y2));
    canvas.Pen.SetWidth(1);
}

void OutlineRectangle(repere& frame, const interval& horizontal, const interval& vertical, TColor color,
                      TPenStyle style, int width) {
    TCanvas& canvas = *frame.form->GetCanvas();
    const PixelMapping m = MappingOf(frame);
    const double i1 = Inf(horizontal), s1 = Sup(horizontal), i2 = Inf(vertical), s2 = Sup(vertical);
    MappedLine(canvas, m, i1, i2, i1, s2, color, style, width);  // left, upward
    MappedLine(canvas, m, i1, i2, s1, i2, color, style, width);  // bottom, rightward
    MappedLine(canvas, m, s1, s2, i1, s2, color, style, width);  // top, leftward
    MappedLine(canvas, m, s1, s2, s1, i2, color, style, width);  // right, downward
}

}  // namespace

void DrawLine(repere& frame, double x1, double y1, double x2, double y2, TColor color,
              TPenStyle style, int width) {
    MappedLine(*frame.form->GetCanvas(), MappingOf(frame), x1, y1, x2, y2, color, style, width);
}

void OutlineBox(repere& frame, const box& b, TColor color, TPenStyle style, int width) {
    if (b.empty) return;
    OutlineRectangle(frame, b[1], b[2], color, style, width);
}

// The projection's own flag is clear: it is outlined even when b is empty.
void OutlineProjection(repere& frame, const box& b, TColor color, TPenStyle style, int i, int j) {
    OutlineRectangle(frame, b[i], b[j], color, style, 1);
}
