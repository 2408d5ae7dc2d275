#pragma once

#include <cstdint>

#include "platform/colors.h"

enum TBrushStyle : std::uint8_t { bsSolid = 0, bsClear = 1 };
enum TPenStyle : std::uint8_t { psSolid = 0, psClear = 5 };

class TCanvas;

// The canvas's brush: how Rectangle fills.
class TBrush {
public:
    void SetStyle(TBrushStyle style);
    void SetColor(TColor color);
    TBrushStyle GetStyle() const { return style_; }
    TColor GetColor() const { return color_; }

private:
    friend class TCanvas;
    explicit TBrush(TCanvas& owner) : owner_(owner) {}
    TCanvas& owner_;
    TBrushStyle style_ = bsSolid;
    TColor color_ = clWhite;
};

// The canvas's pen: how Rectangle frames and LineTo draws.
class TPen {
public:
    void SetColor(TColor color);
    void SetStyle(TPenStyle style);
    void SetWidth(int width);
    TColor GetColor() const { return color_; }
    TPenStyle GetStyle() const { return style_; }
    int GetWidth() const { return width_; }

private:
    friend class TCanvas;
    explicit TPen(TCanvas& owner) : owner_(owner) {}
    TCanvas& owner_;
    TColor color_ = clBlack;
    TPenStyle style_ = psSolid;
    int width_ = 1;
};

// A surface in pixel coordinates: origin at the top-left, Y growing
// downward. The brush and pen keep their settings between calls; every
// setter call reaches the canvas through its On... hook, also when it sets
// the value already there, so that a canvas can record or flush state.
class TCanvas {
public:
    TBrush Brush{*this};
    TPen Pen{*this};

    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas() = default;

    // Fills the rectangle spanned by the two corners with the brush and
    // frames it with the pen.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A segment from the current position to (x, y), which becomes current.
    virtual void LineTo(int x, int y) = 0;

protected:
    friend class TBrush;
    friend class TPen;
    virtual void OnBrushStyle(TBrushStyle) {}
    virtual void OnBrushColor(TColor) {}
    virtual void OnPenColor(TColor) {}
    virtual void OnPenStyle(TPenStyle) {}
    virtual void OnPenWidth(int) {}
};
