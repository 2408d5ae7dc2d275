#pragma once

#include "platform/canvas.h"

// A rectangle of pixels: from (x, y), `width` across and `height` down.
struct PixelRect {
    int x, y, width, height;
};

// A canvas that turns every call into solid fills of pixel rectangles,
// pixel-exact and with no antialiasing, whatever surface takes the fills:
// - Rectangle takes its corners in either order and covers the pixels from
//   the smaller coordinate to the larger one minus one on each axis: filled
//   with the brush when its style is solid, framed along that area's edge
//   with the pen (as thick as its width) unless its style is clear.
// - LineTo covers the pixels of the segment from the current position to
//   the point, the end pixel left out; each pixel is stamped as a square as
//   wide as the pen, from (x - (w - 1) / 2, y - (w - 1) / 2).
// Fills are clipped to the surface with a margin, so a surface never sees
// coordinates far outside it, however far a box reaches.
class PixelCanvas : public TCanvas {
public:
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

    // Rectangles filled so far: what a vector surface holds.
    long FillCount() const { return fill_count_; }

protected:
    // Makes the surface ready to take fills and gives its size in logical
    // pixels. False when there is no surface.
    virtual bool Begin(int& width, int& height) = 0;
    virtual void FillPixels(const PixelRect& area, TColor color) = 0;

private:
    bool Ready();
    void Fill(PixelRect area, TColor color);
    void StampRun(int x, int y, int count_x, int count_y, int width);

    // The surface's area with a margin: what lies outside is never visible.
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // right_ and bottom_ inclusive
    int x_ = 0;
    int y_ = 0;
    long fill_count_ = 0;
};
