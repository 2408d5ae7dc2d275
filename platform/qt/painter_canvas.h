#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <functional>

#include "platform/canvas.h"

// The canvas on any paint device: a window's backing image, an image file,
// an SVG or PDF generator. Pixel-exact, with no antialiasing:
// - Rectangle takes its corners in either order and covers the pixels from
//   the smaller coordinate to the larger one minus one on each axis: filled
//   with the brush when its style is solid, framed along that area's edge
//   with the pen (as thick as its width) unless its style is clear.
// - LineTo covers the pixels of the segment from the current position to
//   the point, the end pixel left out; each pixel is stamped as a square as
//   wide as the pen, from (x - (w - 1) / 2, y - (w - 1) / 2).
//
// One painter stays open across calls; End() closes it so that the device
// can be read or replaced, and the next call opens it again.
class PainterCanvas : public TCanvas {
public:
    explicit PainterCanvas(QPaintDevice* device = nullptr) : device_(device) {}
    ~PainterCanvas() override { End(); }

    void SetDevice(QPaintDevice* device);
    void End();

    // Called when painting begins after an End: the window asks for a
    // repaint there.
    std::function<void()> on_begin;

    // Rectangles filled on the device so far: what a vector device holds.
    long FillCount() const { return fill_count_; }

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    QPainter& Painter();
    void Fill(QRect area, TColor color);
    void StampRun(int x, int y, int count_x, int count_y, int width);

    QPaintDevice* device_;
    QPainter painter_;
    QRect bounds_;  // the device's area: what lies outside is never visible
    int x_ = 0;
    int y_ = 0;
    long fill_count_ = 0;
};

QColor ToQColor(TColor color);
