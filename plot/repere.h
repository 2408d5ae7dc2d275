#pragma once

#include "interval/box.h"
#include "interval/interval.h"
#include "platform/canvas.h"
#include "platform/custom_form.h"

// A plot frame: maps the world rectangle xrange × yrange onto the whole
// client area of a form, larger y higher up. The ranges are public and may
// be overwritten at any time; every drawing call maps afresh from them and
// from the current client size.
class repere {
public:
    interval yrange;
    interval xrange;
    TCustomForm* form;  // not owned

    // Each pair of bounds may come in either order.
    repere(TCustomForm* form, double x1, double x2, double y1, double y2)
        : yrange(y1, y2), xrange(x1, x2), form(form) {}
};

// Fills the rectangle of components 1 and 2 of b with the brush and frames
// it with the pen in its current style and width. An empty box draws nothing.
void PaintBox(repere& frame, const box& b, TColor brush_color, TColor pen_color,
              TBrushStyle brush_style);

// The four edges of the rectangle of components 1 and 2; the pen width is 1
// afterwards.
void OutlineBox(repere& frame, const box& b, TColor color, TPenStyle style, int width);

void DrawLine(repere& frame, double x1, double y1, double x2, double y2, TColor color,
              TPenStyle style, int width);

// The edges of the rectangle of components i (horizontal) and j (vertical).
void OutlineProjection(repere& frame, const box& b, TColor color, TPenStyle style, int i, int j);
