/*
 * Repeats each drawing call and each brush or pen change on two canvases. Drawing calls are
 * forwarded as they come, while a change reported by the On methods is made on the Brush or Pen of
 * both targets. Nothing is copied at construction, so the targets keep the brush and pen they had
 * until a change comes through here.
 */
#pragma once

#include "platform/canvas.h"

// Passes every call on to two canvases, in order: to draw and record at once.
class TeeCanvas : public TCanvas {
public:
    TeeCanvas(TCanvas& first, TCanvas& second) : first_(first), second_(second) {}

    void Rectangle(int x1, int y1, int x2, int y2) override {
        first_.Rectangle(x1, y1, x2, y2);
        second_.Rectangle(x1, y1, x2, y2);
    }
    void MoveTo(int x, int y) override {
        first_.MoveTo(x, y);
        second_.MoveTo(x, y);
    }
    void LineTo(int x, int y) override {
        first_.LineTo(x, y);
        second_.LineTo(x, y);
    }

protected:
    void OnBrushStyle(TBrushStyle s) override {
        first_.Brush.SetStyle(s);
        second_.Brush.SetStyle(s);
    }
    void OnBrushColor(TColor c) override {
        first_.Brush.SetColor(c);
        second_.Brush.SetColor(c);
    }
    void OnPenColor(TColor c) override {
        first_.Pen.SetColor(c);
        second_.Pen.SetColor(c);
    }
    void OnPenStyle(TPenStyle s) override {
        first_.Pen.SetStyle(s);
        second_.Pen.SetStyle(s);
    }
    void OnPenWidth(int w) override {
        first_.Pen.SetWidth(w);
        second_.Pen.SetWidth(w);
    }

private:
    // Neither canvas is owned; both must outlive this one.
    TCanvas& first_;
    TCanvas& second_;
};
